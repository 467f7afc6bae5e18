/*
 * A list edit for references: it creates TRefValue values and shows up to twelve dropdown items.
 */
#include "RefEditFrame.h"

#include "RefValue.h"

#include <QComboBox>

namespace trevolo {

TRefEdit::TRefEdit(QWidget* parent) : TListEdit(parent) {
    ComboBox->setMaxVisibleItems(12);
}

std::shared_ptr<TMetadataValue> TRefEdit::CreateValue() {
    return std::make_shared<TRefValue>();
}

} // namespace trevolo
