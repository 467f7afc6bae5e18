#include "ComboStringEditFrame.h"

#include <QComboBox>
#include <QLineEdit>

namespace trevolo {

TComboStringEdit::TComboStringEdit(QWidget* parent) : TListEdit(parent) {
    ComboBox->setEditable(true);
    // A typed text is a value of its own, not a new item of the list.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the value: the box's completion would turn a typed "0" into the option "0..1". The options
    // are in the list.
    ComboBox->setCompleter(nullptr);
    WatchWidget(ComboBox->lineEdit());
    connect(ComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] {
        KeepXmlCharactersOnly(ComboBox->lineEdit(), TBreakCharacters::Drop);
        Write([this] {
            return ComboStringValue() != nullptr && ComboStringValue()->SetText(ComboBox->lineEdit()->text());
        });
    });
}

void TComboStringEdit::SelectText() {
    ComboBox->lineEdit()->selectAll();
}

std::shared_ptr<TMetadataValue> TComboStringEdit::CreateValue() {
    return std::make_shared<TComboStringValue>();
}

void TComboStringEdit::FillFromValue() {
    TListEdit::FillFromValue();
    // Also a text that is none of the options.
    ComboBox->setEditText(FValue->Text());
}

} // namespace trevolo
