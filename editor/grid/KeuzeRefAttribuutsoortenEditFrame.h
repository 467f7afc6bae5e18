#pragma once

#include "KeuzeEditFrame.h"

namespace trevolo {

// The choices between attribute types that an object type refers to.
class TKeuzeRefAttribuutsoortenEdit : public TKeuzeEdit {
    Q_OBJECT
public:
    explicit TKeuzeRefAttribuutsoortenEdit(QWidget* parent = nullptr)
        : TKeuzeEdit(TKeuzeKind::RefAttribuutsoorten, parent) {}
};

} // namespace trevolo
