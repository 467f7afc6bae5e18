#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace trevolo {

// "String Editor": a larger box for the text of a string metadatum. Enter confirms (Ctrl+Enter starts a new line).
class TStringEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit TStringEditDialog(QWidget* owner);

    QString Text() const;
    void SetText(const QString& text);

    QPlainTextEdit* StringMemo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes what XML cannot hold out of the memo as it comes in (a paste, a drop, an input method): a vertical tab or
    // form feed becomes a new line, anything else goes.
    void KeepXmlCharactersOnly();

    bool FCleaning = false;
};

} // namespace trevolo
