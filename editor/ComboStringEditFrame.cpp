#include "ComboStringEditFrame.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace trevolo {

TComboStringEdit::TComboStringEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(true);
    ComboBox->setFrame(false);
    // A typed text is a value of its own, not a new item of the list.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    SetInputControl(ComboBox);
    WatchWidget(ComboBox->lineEdit());
    connect(ComboBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        Write([this, &text] { return ComboStringValue() != nullptr && ComboStringValue()->SetText(text); });
    });
    connect(ComboBox, &QComboBox::activated, this, [this](int index) {
        Write([this, index] { return ComboStringValue() != nullptr && ComboStringValue()->Pick(index); });
    });
}

bool TComboStringEdit::CanAdvance() const {
    return !ComboBox->view()->isVisible();
}

std::shared_ptr<TMetadataValue> TComboStringEdit::CreateValue() {
    return std::make_shared<TComboStringValue>();
}

void TComboStringEdit::FillFromValue() {
    ComboBox->addItems(ComboStringValue()->ItemTexts());
    // Also a text that is none of the options.
    ComboBox->setCurrentIndex(-1);
    ComboBox->setEditText(FValue->Text());
}

} // namespace trevolo
