#pragma once

#include "BaseMetadataEditFrame.h"

namespace trevolo {

// One of the metadatum's options, or any text typed into the box.
class TComboStringEdit : public TListEdit {
    Q_OBJECT
public:
    explicit TComboStringEdit(QWidget* parent = nullptr);
    void SelectText() override;

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
    void FillFromValue() override;

private:
    TComboStringValue* ComboStringValue() const { return static_cast<TComboStringValue*>(FValue.get()); }
};

} // namespace trevolo
