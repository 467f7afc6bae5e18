#pragma once

#include "KeuzeEditFrame.h"

namespace trevolo {

// The object types among which a relation's target is chosen.
class TKeuzeRelatiedoelenEdit : public TKeuzeEdit {
    Q_OBJECT
public:
    explicit TKeuzeRelatiedoelenEdit(QWidget* parent = nullptr) : TKeuzeEdit(TKeuzeKind::Relatiedoelen, parent) {}
};

} // namespace trevolo
