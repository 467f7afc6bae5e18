#pragma once

// The application around the main window: the message boxes behind IMessageDialogs, the desktop behind IUrlOpener,
// the browser engine's profile and the start-up sequence that main() runs.

#include "Dialogs.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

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

inline const QString UnexpectedErrorMessage =
    QStringLiteral("Er is een onverwachte fout opgetreden. De foutmelding is:");

// The application object. No exception leaves an event handler: whatever a handler throws, the program's own code or
// an add-in's (of any type), ends that handler only. Once the event is over the user reads it in an error message,
// as the add-in's failure when the handler's object lies in a place the program gave the add-in; the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ReportHandlerFailure(const QString& text);

    // One message at a time: what fails while one waits or is shown goes to stderr only.
    bool FReporting = false;
    // Timers that go on running after their handler failed, with their ids: they are reported once.
    QList<QPair<QPointer<QObject>, int>> FFailedTimers;
};

// Must run before the application object exists: the browser engine shares its graphics contexts.
void PrepareApplicationAttributes(int argc, char** argv);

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

// Ends the process 2000 ms from now with status 0, whatever is still running then (the run's temporary files are
// removed first). Only main() arms it. When its thread cannot be made, the program ends without that cut-off (stderr
// says so).
void StartEndOfProcessTask();

// What a program that runs the editor may add to its run: main() adds nothing; a test program answers the dialogs
// itself and takes a step once the window is shown.
struct TRunHooks {
    IMessageDialogs* Dialogs = nullptr;
    std::function<void(TMainForm&)> WhenShown;
};

// The program's run from the application object to the end of its message loop, the window destroyed again (which
// stores the recent-files list and stops the add-in): the status to end with. When a termination signal asked for
// the end (TerminationSignal), the caller ends by that signal. A start that cannot get what it needs says why on
// stderr and gives 1.
int RunTrevolo(int argc, char** argv, const TRunHooks& hooks = TRunHooks());

inline const QString StartFailedMessage = QStringLiteral("Trevolo kan niet starten: %1");
inline const QString AddressSpaceMessage = QStringLiteral(
    "het proces mag maar %1 MB geheugen adresseren (ulimit -v), en het programma heeft er minstens %2 MB "
    "nodig.");
// The address space a run needs: measured, the page browser's engine died at its start under limits up to 2.8 GB, and
// the Java runtime did not start under 4 GB.
constexpr unsigned long long MinimumAddressSpaceMB = 4096;
// Why the process's address-space limit is too small for a run, as the end of StartFailedMessage; empty when it is
// large enough or there is none.
QString AddressSpaceShortage();
inline const QString NoThreadMessage =
    QStringLiteral("het systeem kan geen thread maken (te weinig geheugen of te veel processen).");

// SIGTERM, SIGINT and SIGHUP end the program in order at any moment: the message loop and every dialog in it end,
// then the window without a question. A signal the program was started to ignore stays ignored. When the window does
// not get that far within 2000 ms, or a second signal comes, the signal ends the process at once. Needs the
// application object. Raises ETrevoloError when the thread that ends the process cannot be made; nothing is
// installed then.
void InstallTerminationHandlers();
// The termination signal received; 0 when none came.
int TerminationSignal();
// Ends the process by the signal, as if it had had no handler; the run's temporary files are removed first.
[[noreturn]] void EndBySignal(int signal);

} // namespace trevolo
