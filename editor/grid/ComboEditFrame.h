#pragma once

#include "BaseMetadataEditFrame.h"

namespace trevolo {

// One of the metadatum's options, with an empty item when it is optional.
class TComboEdit : public TListEdit {
    Q_OBJECT
public:
    explicit TComboEdit(QWidget* parent = nullptr);

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
};

} // namespace trevolo
