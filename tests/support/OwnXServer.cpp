#include "OwnXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace trevolo::test {

namespace {

// The X server and the window manager of one test, ended with it, and the input method's daemon when it has one.
class TOwnXServer {
public:
    ~TOwnXServer() {
        for (QProcess* process : {&FInputMethod, &FManager, &FServer}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
        }
    }

    // Empty when both run; otherwise why they don't.
    QString Start() {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                return QStringLiteral("%1 not found").arg(QString::fromLatin1(program));
            }
        }
        // The server picks a free display and writes its number once it takes connections.
        FServer.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        // Generous: on a loaded machine the first start of the window manager has been seen to take over 20 s.
        QDeadlineTimer deadline(60000);
        while (!FServer.canReadLine() && FServer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            FServer.waitForReadyRead(100);
        }
        const QByteArray number = FServer.readLine().trimmed();
        if (number.isEmpty()) {
            return QStringLiteral("Xvfb did not start");
        }
        FDisplay = u':' + QString::fromLatin1(number);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), FDisplay);
        FManager.setProcessEnvironment(environment);
        FManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // The manager has taken the screen once it names itself on the root window.
        while (!deadline.hasExpired()) {
            QProcess xprop;
            xprop.setProcessEnvironment(environment);
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(5000);
            if (xprop.exitCode() == 0 && xprop.readAllStandardOutput().contains("window id")) {
                return {};
            }
            QThread::msleep(100);
        }
        return QStringLiteral("openbox did not start");
    }

    // An ibus daemon with a home of its own, without a panel or settings service: what a desktop runs, without the
    // desktop. Programs find it as a desktop's programs do, by the file it writes into that home for the display.
    // Empty when it takes connections; otherwise why it does not.
    QString StartIbus() {
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty()) {
            return QStringLiteral("ibus-daemon not found");
        }
        if (!FIbusHome.isValid()) {
            return QStringLiteral("no folder for ibus");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), FDisplay);
        environment.insert(QStringLiteral("HOME"), FIbusHome.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment.remove(QStringLiteral("IBUS_ADDRESS"));
        FInputMethod.setProcessEnvironment(environment);
        FInputMethod.setStandardOutputFile(QProcess::nullDevice());
        FInputMethod.setStandardErrorFile(QProcess::nullDevice());
        FInputMethod.start(QStringLiteral("ibus-daemon"),
                           {QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                            QStringLiteral("--config=disable")});
        const QDir addresses(FIbusHome.filePath(QStringLiteral(".config/ibus/bus")));
        QDeadlineTimer deadline(60000);
        while (addresses.isEmpty(QDir::Files) && FInputMethod.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            QThread::msleep(100);
        }
        return addresses.isEmpty(QDir::Files) ? QStringLiteral("ibus-daemon did not start") : QString();
    }

    const QString& Display() const { return FDisplay; }
    QString IbusHome() const { return FIbusHome.path(); }

private:
    QProcess FServer;
    QProcess FManager;
    QProcess FInputMethod;
    QString FDisplay;
    QTemporaryDir FIbusHome;
};

} // namespace

QString RunOnOwnXServer(const TOwnXSession& session) {
    TOwnXServer server;
    if (const QString problem = server.Start(); !problem.isEmpty()) {
        return problem;
    }
    const bool ibus = session.InputMethod == QLatin1String("ibus");
    if (ibus) {
        if (const QString problem = server.StartIbus(); !problem.isEmpty()) {
            return problem;
        }
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(OnOwnXServer), QStringLiteral("1"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!session.OpenGl) {
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    }
    environment.remove(QStringLiteral("QT_IM_MODULE"));
    environment.remove(QStringLiteral("IBUS_ADDRESS"));
    if (!session.InputMethod.isEmpty()) {
        environment.insert(QStringLiteral("QT_IM_MODULE"), session.InputMethod);
    }
    if (ibus) {
        // The program and the ibus command find the daemon in the home they share with it.
        environment.insert(QStringLiteral("HOME"), server.IbusHome());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    }
    environment.insert(session.Environment);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    const bool ended = run.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return {};
}

void Xdotool(const QStringList& arguments) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
}

void XdotoolMeanwhile(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    while (!xdotool.waitForFinished(10)) {
        if (xdotool.state() == QProcess::NotRunning) {
            break;
        }
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0)
        << arguments.join(u' ').toStdString();
}

} // namespace trevolo::test
