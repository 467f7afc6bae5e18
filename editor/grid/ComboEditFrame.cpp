/*
 * Makes the list frame show and write a TComboValue, made anew at each binding.
 */
#include "ComboEditFrame.h"

#include "MetadataValue.h"

#include <QComboBox>

namespace trevolo {

TComboEdit::TComboEdit(QWidget* parent) : TListEdit(parent) {}

std::shared_ptr<TMetadataValue> TComboEdit::CreateValue() {
    return std::make_shared<TComboValue>();
}

} // namespace trevolo
