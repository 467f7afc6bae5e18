#pragma once

#include "KeuzeEditFrame.h"

namespace trevolo {

// The datatypes (and constructs) among which a value type is chosen.
class TKeuzeDatatypenEdit : public TKeuzeEdit {
    Q_OBJECT
public:
    explicit TKeuzeDatatypenEdit(QWidget* parent = nullptr) : TKeuzeEdit(TKeuzeKind::Datatypen, parent) {}
};

} // namespace trevolo
