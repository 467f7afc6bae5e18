#include "StringEditFrame.h"

#include "StringEditForm.h"
#include "XmlHelpers.h"

#include <QLineEdit>
#include <QPointer>

namespace trevolo {

TStringEdit::TStringEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    ComboEdit = new QLineEdit(this);
    ComboEdit->setObjectName(QStringLiteral("ComboEdit"));
    ComboEdit->setFrame(false);
    SetInputControl(ComboEdit);
    // Only what the user types is written; filling the box from the model writes nothing. A string may hold lines: the
    // box shows a line break as a blank.
    connect(ComboEdit, &QLineEdit::textEdited, this, [this] {
        KeepXmlCharactersOnly(ComboEdit, TBreakCharacters::LineFeed);
        Write([this] { return StringValue() != nullptr && StringValue()->SetText(ComboEdit->text()); });
    });
}

void TStringEdit::SetReadOnly(bool readOnly) {
    ComboEdit->setReadOnly(readOnly);
}

bool TStringEdit::IsReadOnly() const {
    return ComboEdit->isReadOnly();
}

void TStringEdit::SelectText() {
    ComboEdit->selectAll();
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
    const QPointer<TStringEdit> self(this);
    // The dialog belongs to the window, not to the frame: it never goes with the row under it.
    const QPointer<TStringEditDialog> dialog = new TStringEditDialog(window());
    dialog->setWindowTitle(GetEditorAttribute(element, QStringLiteral("title")));
    dialog->SetText(element.text());
    const bool accepted = RunDialog(*dialog) == QDialog::Accepted && !dialog.isNull();
    const QString text = accepted ? dialog->Text() : QString();
    delete dialog.data();
    if (!accepted || self.isNull()) {
        return;
    }
    Write([this, &text] { return StringValue()->SetText(text); });
    ComboEdit->setText(FValue->Text());
}

} // namespace trevolo
