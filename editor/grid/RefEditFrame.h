#pragma once

#include "BaseMetadataEditFrame.h"

namespace trevolo {

// A reference to one element of the model (or a primitive datatype's name), picked from the elements that may be
// referred to from the metadatum's place.
class TRefEdit : public TListEdit {
    Q_OBJECT
public:
    explicit TRefEdit(QWidget* parent = nullptr);

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
};

} // namespace trevolo
