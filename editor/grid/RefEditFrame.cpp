#include "RefEditFrame.h"

#include "RefValue.h"

#include <QComboBox>

namespace trevolo {

TRefEdit::TRefEdit(QWidget* parent) : TListEdit(parent) {
    // A list of twelve lines that scrolls, also in styles whose drop-down would show every item at once: a
    // reference list of a large model holds thousands.
    ComboBox->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    ComboBox->setMaxVisibleItems(12);
}

std::shared_ptr<TMetadataValue> TRefEdit::CreateValue() {
    return std::make_shared<TRefValue>();
}

} // namespace trevolo
