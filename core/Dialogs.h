#pragma once

// Every message and question the program puts to the user goes through here, so that tests can answer them and
// code below the widgets can report without knowing about windows. The editor installs dialogs that show
// message boxes; until then messages go to stderr and every question is answered "Nee".

#include <QString>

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

} // namespace trevolo
