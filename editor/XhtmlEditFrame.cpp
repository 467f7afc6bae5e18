/*
 * Edits an XHTML value: a read-only line shows the value's text, and the "…" button or Alt+Down
 * opens an XHTML dialog on the bound metadata element. The dialog runs inside Write.
 */
#include "XhtmlEditFrame.h"

#include "XhtmlContent.h"
#include "XhtmlEditForm.h"

#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace trevolo {

TXhtmlEdit::TXhtmlEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    JvComboEdit = new QLineEdit(this);
    JvComboEdit->setObjectName(QStringLiteral("JvComboEdit"));
    JvComboEdit->setFrame(false);
    // The text can change only through the dialog.
    JvComboEdit->setReadOnly(true);
    SetInputControl(JvComboEdit);
    EditButton = new QToolButton(this);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setText(QStringLiteral("…"));
    EditButton->setToolTip(QStringLiteral("Bewerken (Alt+Omlaag)"));
    // Clicking the button leaves the focus where it was.
    EditButton->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(EditButton);
    connect(EditButton, &QToolButton::clicked, this, &TXhtmlEdit::ButtonClick);
}

std::shared_ptr<TMetadataValue> TXhtmlEdit::CreateValue() {
    return std::make_shared<TXhtmlValue>();
}

void TXhtmlEdit::FillFromValue() {
    JvComboEdit->setText(FValue->Text());
    JvComboEdit->setCursorPosition(0);
}

bool TXhtmlEdit::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Alt+Down is the box's button key.
    if (key == Qt::Key_Down && modifiers.testFlag(Qt::AltModifier)) {
        ButtonClick();
        return true;
    }
    return false;
}

void TXhtmlEdit::ButtonClick() {
    // Without a bound value there is no element to edit.
    if (!FValue || !FValue->IsBound()) {
        return;
    }
    const DomNode element = FValue->MetadataElement();
    bool accepted = false;
    Write([this, &element, &accepted] {
        TXhtmlEditDialog dialog(this);
        dialog.setWindowTitle(GetEditorAttribute(element, QStringLiteral("title")));
        dialog.SetXHTMLParentElem(element);
        accepted = dialog.exec() == QDialog::Accepted;
        // Tells Write that something changed only when the dialog was accepted and reports a
        // change.
        return accepted && dialog.IsChanged();
    });
    // Refilled after any acceptance, even one without a change.
    if (accepted) {
        FillFromValue();
    }
}

} // namespace trevolo
