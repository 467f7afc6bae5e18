/*
 * Makes the list frame show and write a TBooleanValue, made anew at each binding.
 */
#include "BooleanEditFrame.h"

#include "MetadataValue.h"

#include <QComboBox>

namespace trevolo {

TBooleanEdit::TBooleanEdit(QWidget* parent) : TListEdit(parent) {}

std::shared_ptr<TMetadataValue> TBooleanEdit::CreateValue() {
    return std::make_shared<TBooleanValue>();
}

} // namespace trevolo
