/*
 * Builds and runs the "String Editor" dialog: a memo for a string metadatum's text over an OK and
 * an "Annuleren" button. Every change to the memo passes through KeepXmlCharactersOnly, which
 * rewrites the whole text when something in it has to go and keeps the cursor and undo history in
 * step. A filter on the memo decides what Enter does: plain Enter closes the dialog with OK, and
 * Ctrl+Enter adds a line feed.
 */
#include "StringEditForm.h"

#include "Helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace trevolo {

TStringEditDialog::TStringEditDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("StringEditDialog"));
    setWindowTitle(QStringLiteral("String Editor"));
    if (QWidget* main = owner != nullptr ? owner->window() : nullptr) {
        setWindowIcon(main->windowIcon());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 0);
    layout->setSpacing(0);
    StringMemo = new QPlainTextEdit(this);
    StringMemo->setObjectName(QStringLiteral("StringMemo"));
    StringMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The dialog filters the memo's keys itself, so Enter is handled before the memo would start a
    // new line with it.
    StringMemo->installEventFilter(this);
    // SetText also fires this signal, so text put in from the model is cleaned as well.
    connect(StringMemo, &QPlainTextEdit::textChanged, this, &TStringEditDialog::KeepXmlCharactersOnly);
    layout->addWidget(StringMemo);

    auto* buttonPanel = new QWidget(this);
    buttonPanel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 8, 0, 8);
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), buttonPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setFixedSize(75, 25);
    CancelButton = new QPushButton(QStringLiteral("Annuleren"), buttonPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(75, 25);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(buttonPanel);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(565, 334);
}

QString TStringEditDialog::Text() const {
    return StringMemo->toPlainText();
}

void TStringEditDialog::SetText(const QString& text) {
    StringMemo->setPlainText(text);
}

void TStringEditDialog::KeepXmlCharactersOnly() {
    // Rewriting the text below fires textChanged again; this flag ends that nested call at once.
    if (FCleaning) {
        return;
    }
    // Positions in the raw text are positions in the document: a block break is one character there.
    const QString text = StringMemo->document()->toRawText();
    const QString kept = XmlCharactersOnly(text, TBreakCharacters::LineFeed);
    if (kept == text) {
        return;
    }
    const QScopedValueRollback<bool> cleaning(FCleaning, true);
    // The cursor's new place is the cleaned length of the text before it. For example, in "aXb"
    // with the cursor after b (3), where X has to go, the cleaned "ab" puts it at 2.
    const int position =
        int(XmlCharactersOnly(text.left(StringMemo->textCursor().position()), TBreakCharacters::LineFeed).size());
    QTextCursor cursor(StringMemo->document());
    // One step with the edit that brought the characters in, for Ctrl+Z.
    cursor.joinPreviousEditBlock();
    // Replacing the whole document with the cleaned text is one edit, and it fits every kind of
    // change that brought the characters in.
    cursor.select(QTextCursor::Document);
    cursor.insertText(kept);
    cursor.endEditBlock();
    cursor.setPosition(position);
    StringMemo->setTextCursor(cursor);
}

void TStringEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set after the base show, so typing starts in the memo rather than on the default button.
    StringMemo->setFocus();
}

bool TStringEditDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the memo reaches the default button, as anywhere else in the dialog.
    if (watched == StringMemo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !key->modifiers().testFlag(Qt::ControlModifier)) {
            accept();
            return true;
        }
        // Only Ctrl with Enter is left here. The line feed is inserted directly and the key is
        // consumed, so the memo's own handling of that key never runs.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            StringMemo->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace trevolo
