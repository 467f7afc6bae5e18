#include "StringEditFrame.h"

#include "StringEditForm.h"
#include "XmlHelpers.h"

#include <QLineEdit>

namespace trevolo {

TStringEdit::TStringEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    ComboEdit = new QLineEdit(this);
    ComboEdit->setObjectName(QStringLiteral("ComboEdit"));
    ComboEdit->setFrame(false);
    SetInputControl(ComboEdit);
    // Only what the user types is written; filling the box from the model writes nothing.
    connect(ComboEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        Write([this, &text] { return StringValue() != nullptr && StringValue()->SetText(text); });
    });
}

void TStringEdit::SetReadOnly(bool readOnly) {
    ComboEdit->setReadOnly(readOnly);
}

bool TStringEdit::IsReadOnly() const {
    return ComboEdit->isReadOnly();
}

std::shared_ptr<TMetadataValue> TStringEdit::CreateValue() {
    return std::make_shared<TStringValue>();
}

void TStringEdit::FillFromValue() {
    // A read-only box only shows: a value of several lines reads better on one.
    ComboEdit->setText(IsReadOnly() ? OneLineText(FValue->Text()) : FValue->Text());
    ComboEdit->setCursorPosition(0);
}

bool TStringEdit::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Alt+Down is the box's button key.
    if (key == Qt::Key_Down && modifiers.testFlag(Qt::AltModifier)) {
        if (!IsReadOnly()) {
            ButtonClick();
        }
        return true;
    }
    return false;
}

void TStringEdit::ButtonClick() {
    if (!FValue || !FValue->IsBound() || IsReadOnly()) {
        return;
    }
    const DomNode element = FValue->MetadataElement();
    TStringEditDialog dialog(this);
    dialog.setWindowTitle(GetEditorAttribute(element, QStringLiteral("title")));
    dialog.SetText(element.text());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString text = dialog.Text();
    Write([this, &text] { return StringValue()->SetText(text); });
    ComboEdit->setText(FValue->Text());
}

} // namespace trevolo
