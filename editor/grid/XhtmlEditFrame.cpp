/*
 * Shows a rich-text metadatum's plain text in a box that takes no typing. Its "…" button, or
 * Alt+Down, opens the "Rich Text Editor" on the bound metadata element. After the dialog closes,
 * the frame reports through Write whether the model changed, and refills the box when the user
 * chose OK.
 */
#include "XhtmlEditFrame.h"

#include "Dialogs.h"
#include "Errors.h"
#include "ModelChanges.h"
#include "XhtmlContent.h"
#include "XhtmlEditForm.h"

#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace trevolo {

TXhtmlEdit::TXhtmlEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    JvComboEdit = new QLineEdit(this);
    JvComboEdit->setObjectName(QStringLiteral("JvComboEdit"));
    JvComboEdit->setFrame(false);
    JvComboEdit->setReadOnly(true);
    SetInputControl(JvComboEdit);
    EditButton = new QToolButton(this);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setText(QStringLiteral("…"));
    EditButton->setToolTip(QStringLiteral("Bewerken (Alt+Omlaag)"));
    // The button takes no focus, so clicking it leaves the keyboard focus in the box.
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

// Unlike the string frame, there is no read-only check: this box is always read-only, and the
// dialog is the only way to edit.
bool TXhtmlEdit::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Alt+Down is the box's button key.
    if (key == Qt::Key_Down && modifiers.testFlag(Qt::AltModifier)) {
        ButtonClick();
        return true;
    }
    return false;
}

void TXhtmlEdit::ButtonClick() {
    if (!FValue || !FValue->IsBound()) {
        return;
    }
    const DomNode element = FValue->MetadataElement();
    // The dialog is modal, and the row's frame may be destroyed while it runs. This pointer shows
    // that afterwards.
    const QPointer<TXhtmlEdit> self(this);
    bool accepted = false;
    bool changed = false;
    // The dialog belongs to the window, not to the frame: it never goes with the row under it.
    QPointer<TXhtmlEditDialog> dialog;
    // Until OK has stored the text, the model stays open whatever asks for another.
    const TModelHold hold(element.ownerDocument());
    try {
        dialog = new TXhtmlEditDialog(window());
        dialog->setWindowTitle(GetEditorAttribute(element, QStringLiteral("title")));
        dialog->SetXHTMLParentElem(element);
        accepted = RunDialog(*dialog) == QDialog::Accepted;
        changed = !dialog.isNull() && accepted && dialog->IsChanged();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    delete dialog.data();
    if (self.isNull()) {
        return;
    }
    // This runs in every case, including Cancel and an error, with changed false in those cases.
    Write([changed] { return changed; });
    if (accepted) {
        FillFromValue();
    }
}

} // namespace trevolo
