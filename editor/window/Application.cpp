#include "Application.h"

#include "AddinHost.h"
#include "BrowserView.h"
#include "CodePage.h"

#include "ComObj.h"
#include "Constants.h"
#include "Errors.h"
#include "ImagesForm.h"
#include "KeyComposer.h"
#include "MainFrm.h"
#include "SplashForm.h"
#include "StartUp.h"
#include "TemporaryFiles.h"
#include "WebProfile.h"
#include "XmlHelpers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineProfile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace trevolo {

namespace {

QMessageBox::Icon boxIcon(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString boxCaption(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtError:
        return QStringLiteral("Fout");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Informatie");
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Waarschuwing");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Bevestigen");
    }
    return QString();
}

} // namespace

namespace {
// A question or message during a long operation (a MIM 1.1 file to convert while opening) is answered with the
// normal pointer, not with the hourglass that the operation shows.
class TArrowWhileBusy {
public:
    TArrowWhileBusy() : FBusy(QApplication::overrideCursor() != nullptr) {
        if (FBusy) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~TArrowWhileBusy() {
        if (FBusy) {
            QApplication::restoreOverrideCursor();
        }
    }
    TArrowWhileBusy(const TArrowWhileBusy&) = delete;
    TArrowWhileBusy& operator=(const TArrowWhileBusy&) = delete;

private:
    bool FBusy;
};
} // namespace

void TMessageBoxDialogs::ShowMessage(TMsgDlgType type, const QString& text) {
    const TArrowWhileBusy arrow;
    QMessageBox box(boxIcon(type), boxCaption(type), MessageBoxText(text), QMessageBox::Ok);
    // Messages name files, models' texts and parsers' findings: shown as they are, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TMessageBoxDialogs::AskYesNo(TMsgDlgType type, const QString& text) {
    const TArrowWhileBusy arrow;
    QMessageBox box(boxIcon(type), boxCaption(type), MessageBoxText(text));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void TDesktopUrlOpener::OpenUrl(const QUrl& url) {
    if (!QDesktopServices::openUrl(url)) {
        ShowError(NoWebBrowserMessage.arg(url.toString()));
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallKeyComposer();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // A handler may delete its own object before it fails.
    const QPointer<QObject> object(receiver);
    try {
        if (ComposeKey(receiver, event)) {
            return true;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString reason = CurrentExceptionMessage();
        const bool fromAddin = object && IsAddinObject(object);
        if (object && event->type() == QEvent::Timer) {
            const int timerId = static_cast<QTimerEvent*>(event)->timerId();
            FFailedTimers.removeIf([](const auto& timer) { return timer.first.isNull(); });
            const QPair<QPointer<QObject>, int> timer(object, timerId);
            if (FFailedTimers.contains(timer)) {
                qWarning("%s", qPrintable(reason));
                return true;
            }
            // A timer that fails each time it fires would otherwise bring one message after the other.
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            if (dispatcher != nullptr && dispatcher->remainingTime(timerId) >= 0) {
                FFailedTimers.append(timer);
            }
        }
        ReportHandlerFailure((fromAddin ? AddinHandlerErrorMessage : UnexpectedErrorMessage) + QStringLiteral("\n\n") +
                             reason);
        // Dealt with: nothing else is to act on an event whose handler failed.
        return true;
    }
}

void TApplication::ReportHandlerFailure(const QString& text) {
    if (FReporting) {
        qWarning("%s", qPrintable(text));
        return;
    }
    FReporting = true;
    // Not from inside the failed handler: the event that failed (a paint, a click) is over before a dialog runs.
    QTimer::singleShot(0, this, [this, text] {
        const auto done = qScopeGuard([this] { FReporting = false; });
        ShowError(text);
    });
}

void PrepareApplicationAttributes(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Developer tools are reached only through a remote debugging port; none is opened for this program.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    RegisterBrowserPageScheme();
    SetBrowserLanguage(argc, argv);
    PrepareKeyComposition();
}

bool InstallQtTranslations() {
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString WebEngineStorageFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trevolo/WebEngine");
}

void ConfigureWebEngineProfile() {
    QWebEngineProfile* profile = ProgramWebProfile();
    const QString folder = WebEngineStorageFolder();
    QDir().mkpath(folder);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/Cache"));
    profile->setHttpAcceptLanguage(QStringLiteral("nl-NL"));
}

TStartUpResult StartTrevolo(const TStartUpOptions& options) {
    // An engine that cannot start is told about when the window is first shown; touching its profile would start it.
    if (BrowserEngineStartProblem().isEmpty()) {
        ConfigureWebEngineProfile();
    }
    RemoveLeftoverTemporaryFiles(TemporaryFolder());

    TStartUpResult result;
    {
        TSplashFrm splash;
        splash.show();
        splash.repaint();
        if (options.SplashMilliseconds > 0) {
            // Waiting in a local loop keeps the splash painted; user input waits until the main window is there.
            QEventLoop wait;
            QTimer::singleShot(options.SplashMilliseconds, &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
        QApplication::setApplicationName(QStringLiteral("Trevolo"));

        auto mainForm = std::make_unique<TMainForm>(options.CreateDiagramBrowser);
        if (ImagesFrm() == nullptr) {
            SetImagesFrm(new TImagesFrm(qApp));
        }
        if (mainForm->StartUpStopped()) {
            result.ExitStatus = 0;
            return result; // the splash goes with this scope, as it does on success
        }
        mainForm->SetImages(*ImagesFrm());
        result.MainForm = std::move(mainForm);
    }
    return result;
}

void StartEndOfProcessTask() {
    try {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            RemoveRunTemporaryFiles();
            _exit(0);
        }).detach();
    } catch (const std::system_error&) {
        // The close goes on; only what hangs after it is no longer cut off.
        std::fputs(qPrintable(QStringLiteral("Trevolo sluit af zonder tijdslimiet: ") + NoThreadMessage + u'\n'),
                   stderr);
    }
}

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: an atomic, a pipe that wakes the UI thread and a semaphore that wakes the backstop.
std::atomic<int> ReceivedSignal{0};
int SignalPipe[2] = {-1, -1};
sem_t BackstopStart;

extern "C" void OnTerminationSignal(int signal) {
    const int saved = errno;
    int none = 0;
    if (!ReceivedSignal.compare_exchange_strong(none, signal)) {
        // Asked twice: the orderly end is not awaited.
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
    sem_post(&BackstopStart);
    errno = saved;
}

// The orderly end needs the UI thread, which may be in a long call (a transformation on the Java side): this thread
// ends the process 2000 ms after the signal, as the end-of-process task does after a close.
void RunBackstop() {
    while (sem_wait(&BackstopStart) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EndBySignal(ReceivedSignal.load());
}

} // namespace

void InstallTerminationHandlers() {
    if (SignalPipe[0] != -1) {
        return;
    }
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0 || sem_init(&BackstopStart, 0, 0) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
        return; // the signals keep their default action: they end the program, only not in order
    }
    // Without the backstop an orderly end could hang for good: a program that cannot make it does not start.
    try {
        std::thread(RunBackstop).detach();
    } catch (const std::system_error&) {
        close(SignalPipe[0]);
        close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
        sem_destroy(&BackstopStart);
        throw ETrevoloError(NoThreadMessage);
    }
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        while (read(SignalPipe[0], &byte, 1) > 0) {
        }
        // Every event loop ends, the dialogs' loops too, and a loop started from now on returns at once.
        QCoreApplication::exit(0);
    });
    for (const int signal : TerminationSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue; // nohup and its kind
        }
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int TerminationSignal() {
    return ReceivedSignal.load();
}

void EndBySignal(int signal) {
    // The UI thread may be held in a long call with a copy of the model in the temporary folder: it never gets to
    // remove that copy.
    RemoveRunTemporaryFiles();
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

QString AddressSpaceShortage() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= MinimumAddressSpaceMB << 20) {
        return {};
    }
    return AddressSpaceMessage.arg(limit.rlim_cur >> 20).arg(MinimumAddressSpaceMB);
}

int RunTrevolo(int argc, char** argv, const TRunHooks& hooks) {
    // Asked before anything starts: under a smaller limit the page browser's engine dies while it makes its threads
    // (by a signal, not an exception anyone could catch) and the Java runtime cannot start.
    if (const QString shortage = AddressSpaceShortage(); !shortage.isEmpty()) {
        std::fputs(qPrintable(StartFailedMessage.arg(shortage) + u'\n'), stderr);
        return 1;
    }
    PrepareApplicationAttributes(argc, argv);
    TApplication app(argc, argv);
    try {
        InstallTerminationHandlers();
    } catch (const ETrevoloError& error) {
        // There is no window yet to show it in.
        std::fputs(qPrintable(StartFailedMessage.arg(error.message()) + u'\n'), stderr);
        return 1;
    }
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    InstallQtTranslations();
    InitializeConstants();
    TMessageBoxDialogs boxes;
    SetMessageDialogs(hooks.Dialogs != nullptr ? hooks.Dialogs : &boxes);
    TDesktopUrlOpener opener;
    SetUrlOpener(&opener);

    int status = 0;
    // The two schema collections are part of the program's own start: without them models cannot be checked.
    try {
        LoadSchemaCollections();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
        status = 1;
    }
    if (status == 0) {
        TStartUpResult start = StartTrevolo();
        status = start.ExitStatus;
        // A signal during the start ended the splash's wait; the loop is not entered then.
        if (start.MainForm && TerminationSignal() == 0) {
            TMainForm& window = *start.MainForm;
            window.SetEndOfProcessTask(StartEndOfProcessTask);
            window.showMaximized();
            if (hooks.WhenShown) {
                QTimer::singleShot(0, &window, [&window, &hooks] { hooks.WhenShown(window); });
            }
            status = app.exec();
        }
        // Destroying the window stores the recent-files list; the end-of-process task cuts off whatever hangs.
        start.MainForm.reset();
    }
    SetUrlOpener(nullptr);
    SetMessageDialogs(nullptr);
    return status;
}

} // namespace trevolo
