#pragma once

#include "BaseMetadataEditFrame.h"

class QLineEdit;
class QToolButton;

namespace trevolo {

// Rich text: the plain text in a box that takes no typing; its button (and Alt+Down) opens the "Rich Text Editor".
class TXhtmlEdit : public TBaseMetadataEdit {
    Q_OBJECT
public:
    explicit TXhtmlEdit(QWidget* parent = nullptr);

    // Opens the dialog on the bound metadatum; after OK the box shows what was stored.
    void ButtonClick();

    QLineEdit* JvComboEdit = nullptr;
    QToolButton* EditButton = nullptr;

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
    void FillFromValue() override;
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
};

} // namespace trevolo
