#pragma once

#include "BaseMetadataEditFrame.h"

namespace trevolo {

// "Ja" or "Nee" (and an empty item while the metadatum is empty).
class TBooleanEdit : public TListEdit {
    Q_OBJECT
public:
    explicit TBooleanEdit(QWidget* parent = nullptr);

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
};

} // namespace trevolo
