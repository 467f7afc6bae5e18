#pragma once

// The application around the main window: the message boxes behind IMessageDialogs, the desktop behind IUrlOpener,
// the browser engine's profile and the start-up sequence that main() runs.

#include "Dialogs.h"

#include <QString>

#include <memory>

class QApplication;

namespace trevolo {

class TMainForm;

// Message dialogs as message boxes: modal, centred, the platform's caption for their type, questions with "Ja" and
// "Nee" where "Nee" is the default.
class TMessageBoxDialogs : public IMessageDialogs {
public:
    void ShowMessage(TMsgDlgType type, const QString& text) override;
    bool AskYesNo(TMsgDlgType type, const QString& text) override;
};

inline const QString NoWebBrowserMessage =
    QStringLiteral("Er is geen webbrowser gevonden om deze pagina te openen:\n%1");

// Web pages opened by the desktop, in the user's default browser; without one the user is told so.
class TDesktopUrlOpener : public IUrlOpener {
public:
    void OpenUrl(const QUrl& url) override;
};

// Must run before the application object exists: the browser engine shares its graphics contexts.
void PrepareApplicationAttributes();

// Qt's own texts (the file dialogs, the standard buttons) in Dutch, whatever the system's language: loads Qt's Dutch
// translations from Qt's translations folder. False when they are not installed; Qt's texts are then English.
bool InstallQtTranslations();

// The browser engine's default profile: storage in the user's data folder, "nl-NL", no developer tools.
void ConfigureWebEngineProfile();
// The folder where the browser engine keeps its data.
QString WebEngineStorageFolder();

struct TStartUpOptions {
    int SplashMilliseconds = 1500;
    // The diagram browser is made when the window is first shown; tests that need no browser leave it out.
    bool CreateDiagramBrowser = true;
};

struct TStartUpResult {
    // Null when start-up stopped (the version is no longer supported); the program then ends with ExitStatus.
    std::unique_ptr<TMainForm> MainForm;
    int ExitStatus = 0;
};

// Start-up up to the message loop: the browser profile, the splash window for its time, the application title, the
// main window (which checks the version) and the icon list. The caller shows the window and runs the loop.
TStartUpResult StartTrevolo(const TStartUpOptions& options = TStartUpOptions());

// Ends the process 2000 ms from now with status 0, whatever is still running then. Only main() arms it.
void StartEndOfProcessTask();

} // namespace trevolo
