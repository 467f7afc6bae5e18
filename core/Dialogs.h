#pragma once

// Every message and question the program puts to the user, and every web page it opens, goes through here, so that
// tests can answer them and code below the widgets can report without knowing about windows. The editor installs
// dialogs that show message boxes and an opener that asks the desktop; until then messages go to stderr, every
// question is answered "Nee" and a page to open is only named on stderr.

#include <QString>
#include <QUrl>

#include <functional>

namespace trevolo {

enum class TMsgDlgType { mtError, mtInformation, mtWarning, mtConfirmation };

class IMessageDialogs {
public:
    virtual ~IMessageDialogs() = default;
    // A modal message with a single OK button.
    virtual void ShowMessage(TMsgDlgType type, const QString& text) = 0;
    // A modal question with the buttons "Ja" and "Nee", "Nee" the default; true only for "Ja".
    virtual bool AskYesNo(TMsgDlgType type, const QString& text) = 0;
};

// A message as a message box shows it. Messages quote names, files and parsers' texts, which may be of any length: a
// box that shows them whole is taller than the screen, with its button out of reach, and takes seconds to lay out.
// A very long message keeps its beginning and its end (the question it asks) around "…", and so does a message of
// very many lines; a word longer than a line of the box may wrap anywhere.
QString MessageBoxText(const QString& text);

// Installs the dialogs (not owned); nullptr restores the stderr fallback. Returns the previous ones.
IMessageDialogs* SetMessageDialogs(IMessageDialogs* dialogs);
IMessageDialogs& MessageDialogs();

inline void ShowError(const QString& text) {
    MessageDialogs().ShowMessage(TMsgDlgType::mtError, text);
}
inline void ShowInformation(const QString& text) {
    MessageDialogs().ShowMessage(TMsgDlgType::mtInformation, text);
}
inline void ShowWarning(const QString& text) {
    MessageDialogs().ShowMessage(TMsgDlgType::mtWarning, text);
}

inline const QString OverwriteFileQuestion = QStringLiteral("Het bestand %1 bestaat al. Wil je het vervangen?");
// Asked once the name of the file to write is final (its extension added and lower-cased where that applies), so the
// file asked about is the file written. True without a question when no file of that name exists; a folder of that
// name is no file to replace (the write itself fails and says so).
bool ConfirmReplaceFile(const QString& fileName);

// Runs the work of a user's gesture. No exception may leave an event handler: a failure ends the work and is shown
// as an error message.
void Guarded(const std::function<void()>& work);

// Opens a web page in the user's default browser.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual void OpenUrl(const QUrl& url) = 0;
};
// Installs an opener (not owned); nullptr restores the stderr fallback. Returns the previous one.
IUrlOpener* SetUrlOpener(IUrlOpener* opener);
IUrlOpener& UrlOpener();

} // namespace trevolo
