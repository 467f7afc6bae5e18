/*
 * Supplies the application-wide services around the main window and the start-up steps main()
 * runs. Message boxes map a TMsgDlgType to an icon and a Dutch caption and show plain text with
 * the normal pointer even during a busy operation; URLs go to the desktop's browser, with an error
 * when none opens. PrepareApplicationAttributes must run before the QApplication exists, and
 * StartTrevolo configures the browser profile and then builds the splash, the main window and the
 * shared image list in that order. StartEndOfProcessTask ends the process from a detached thread.
 */
#include "Application.h"

#include "BrowserView.h"

#include "ImagesForm.h"
#include "MainFrm.h"
#include "SplashForm.h"
#include "WebProfile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineProfile>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace trevolo {

namespace {

// A value outside the four enumerators gets no icon; boxCaption likewise gives an empty caption
// for one.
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
    // Only when an override cursor is already set (the hourglass) is the arrow pushed on top of
    // it; the destructor pops just that arrow, so the hourglass returns when the box closes.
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
    QMessageBox box(boxIcon(type), boxCaption(type), text, QMessageBox::Ok);
    // Messages name files, models' texts and parsers' findings: shown as they are, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Escape and the default button both mean "Nee", and closing the box any other way also returns
// false, since only a click on "Ja" counts.
bool TMessageBoxDialogs::AskYesNo(TMsgDlgType type, const QString& text) {
    const TArrowWhileBusy arrow;
    QMessageBox box(boxIcon(type), boxCaption(type), text);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// When the desktop cannot open the URL, the user sees NoWebBrowserMessage with the URL filled in
// for %1.
void TDesktopUrlOpener::OpenUrl(const QUrl& url) {
    if (!QDesktopServices::openUrl(url)) {
        ShowError(NoWebBrowserMessage.arg(url.toString()));
    }
}

void PrepareApplicationAttributes() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Developer tools are reached only through a remote debugging port; none is opened for this program.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    RegisterBrowserPageScheme();
}

bool InstallQtTranslations() {
    // The translator is parented to the application so it lives as long as the application does;
    // one that fails to load is deleted and nothing is installed.
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString WebEngineStorageFolder() {
    // The engine's folder lies under the generic writable data location, as Trevolo/WebEngine.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trevolo/WebEngine");
}

void ConfigureWebEngineProfile() {
    QWebEngineProfile* profile = ProgramWebProfile();
    const QString folder = WebEngineStorageFolder();
    // The folder is made before the profile is pointed at it; the cache goes to its Cache
    // subfolder.
    QDir().mkpath(folder);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/Cache"));
    profile->setHttpAcceptLanguage(QStringLiteral("nl-NL"));
}

TStartUpResult StartTrevolo(const TStartUpOptions& options) {
    ConfigureWebEngineProfile();

    TStartUpResult result;
    {
        // The splash lives only in this block, so it closes on both returns.
        TSplashFrm splash;
        splash.show();
        // repaint paints the splash at once, before any event loop has run.
        splash.repaint();
        if (options.SplashMilliseconds > 0) {
            // Waiting in a local loop keeps the splash painted; user input waits until the main window is there.
            QEventLoop wait;
            QTimer::singleShot(options.SplashMilliseconds, &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
        QApplication::setApplicationName(QStringLiteral("Trevolo"));

        auto mainForm = std::make_unique<TMainForm>(options.CreateDiagramBrowser);
        // The image list is made only once and owned by the application, so a second start-up
        // reuses it.
        if (ImagesFrm() == nullptr) {
            SetImagesFrm(new TImagesFrm(qApp));
        }
        // A stopped start-up returns with MainForm null and ExitStatus 0; the form is destroyed as
        // mainForm leaves scope.
        if (mainForm->StartUpStopped()) {
            result.ExitStatus = 0;
            return result; // the splash goes with this scope, as it does on success
        }
        // Images are given only after the version check has passed, once the form is known to
        // stay.
        mainForm->SetImages(*ImagesFrm());
        result.MainForm = std::move(mainForm);
    }
    return result;
}

void StartEndOfProcessTask() {
    // _exit ends the process without running destructors or atexit handlers, so whatever is still
    // running or being torn down after 2000 ms does not delay the end.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        _exit(0);
    }).detach();
}

} // namespace trevolo
