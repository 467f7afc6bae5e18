#pragma once

#include "BaseMetadataEditFrame.h"

class QLineEdit;

namespace trevolo {

// Free text in a single-line box; Alt+Down opens the "String Editor" for longer text. Read-only for "nonEdit"
// metadata.
class TStringEdit : public TBaseMetadataEdit {
    Q_OBJECT
public:
    explicit TStringEdit(QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    void SelectText() override;
    // The edit box's button: the "String Editor" with the metadatum's title and text; OK writes its text.
    void ButtonClick();

    QLineEdit* ComboEdit = nullptr;

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
    void FillFromValue() override;
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    TStringValue* StringValue() const { return static_cast<TStringValue*>(FValue.get()); }
};

} // namespace trevolo
