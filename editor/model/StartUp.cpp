/*
 * Holds the start-up rules that need no window: the registration switch in the command line, the
 * version texts, the working folder and its examples, the normal window geometry and whether the
 * browser engine can start in this process. Where a rule reads the process state, one overload
 * takes that state as parameters and holds the logic. The overload without parameters reads the
 * real state (argv, the user id, environment variables, QCoreApplication::arguments) and passes it
 * on, so the rule can be checked without that environment.
 */
#include "StartUp.h"

#include "Constants.h"
#include "Helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace trevolo {

TRegistrationSwitch FindRegistrationSwitch(const QStringList& arguments) {
    static const std::pair<const char*, TRegistrationSwitch> switches[] = {
        {"REGSERVER", TRegistrationSwitch::RegServer},
        {"UNREGSERVER", TRegistrationSwitch::UnregServer},
        {"REGSERVERPERUSER", TRegistrationSwitch::RegServerPerUser},
        {"UNREGSERVERPERUSER", TRegistrationSwitch::UnregServerPerUser},
    };
    for (const QString& argument : arguments) {
        // Skips a lone "/" or "-" and any argument that does not start with one of them, so
        // "REGSERVER" without a prefix is no switch.
        if (argument.size() < 2 || (argument[0] != u'/' && argument[0] != u'-')) {
            continue;
        }
        // "-RegServerPerUser" becomes "RegServerPerUser". It is compared whole and without regard
        // to case, so "REGSERVER" does not match it and the table's order cannot pick a shorter
        // switch by mistake.
        const QString name = argument.mid(1);
        for (const auto& [text, value] : switches) {
            if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
    }
    return TRegistrationSwitch::None;
}

TRegistrationSwitch FindRegistrationSwitch(int argc, const char* const* argv) {
    QStringList arguments;
    // Starts at 1 so that the program name in argv[0] is left out, as the list overload expects.
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return FindRegistrationSwitch(arguments);
}

QString MainCaptionText() {
    return QStringLiteral("Trevolo versie %1.%2 (Preview)").arg(VersionMajor).arg(VersionMinor);
}

QString SplashVersionText() {
    return QStringLiteral("Versie %1.%2 (Preview)").arg(VersionMajor).arg(VersionMinor);
}

QString AboutVersionText() {
    return QStringLiteral("Version: %1.%2.%3.%4")
        .arg(VersionMajor)
        .arg(VersionMinor)
        .arg(VersionRelease)
        .arg(VersionBuild);
}

QString WorkingFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Trevolo");
}

bool PrepareExamples(const QString& workingFolder, const QString& examplesFolder) {
    const QString target = workingFolder + QStringLiteral("/Voorbeelden");
    // Once the folder exists it is the user's: deleted or changed examples are not brought back.
    if (QFileInfo(target).isDir()) {
        return false;
    }
    CopyMissingFiles(examplesFolder, target);
    return true;
}

QString ExamplesSourceFolder() {
    return ProgramFolder() + QStringLiteral("voorbeelden");
}

QRect NormalWindowGeometry(const QSize& designed, const QRect& available) {
    // Worked example: a designed size of 1851x694 in an available area at (0,0) of 1600x900 is cut
    // to 1600x694 and placed at (0,103), since (900-694)/2 = 103.
    const QSize size = designed.boundedTo(available.size());
    return {available.left() + (available.width() - size.width()) / 2,
            available.top() + (available.height() - size.height()) / 2, size.width(), size.height()};
}

QString BrowserEngineStartProblem(bool root, bool sandboxVariableSet, const QString& engineFlags,
                                  const QStringList& arguments) {
    // Only a process of the root user without QTWEBENGINE_DISABLE_SANDBOX set can have a problem.
    // Every other case gives the empty string, which means the engine may start.
    if (!root || sandboxVariableSet) {
        return {};
    }
    const QString noSandbox = QStringLiteral("--no-sandbox");
    // The engine takes its switches from the variable when it is set, else from the arguments after --webEngineArgs.
    if (!engineFlags.isNull()) {
        // The flags are split on spaces, so "--no-sandbox" must be a whole word among them. When
        // the variable is set, arguments on the command line are not looked at at all.
        if (engineFlags.split(u' ', Qt::SkipEmptyParts).contains(noSandbox)) {
            return {};
        }
    } else {
        const qsizetype start = arguments.indexOf(QStringLiteral("--webEngineArgs"));
        // Only arguments after "--webEngineArgs" count. A "--no-sandbox" before it, or one without
        // a "--webEngineArgs" at all, does not lift the problem.
        if (start >= 0 && arguments.mid(start + 1).contains(noSandbox)) {
            return {};
        }
    }
    return BrowserEngineAsRootMessage;
}

QString BrowserEngineStartProblem() {
    return BrowserEngineStartProblem(getuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                                     qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")
                                         ? qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
                                         : QString(),
                                     QCoreApplication::arguments());
}

int EditingAreaHeight(int clientHeight, int toolBarHeight, int statusBarHeight) {
    // Worked example: a client height of 800, a tool bar of 40 and a status bar of 20 give
    // (800-40-20)/2 = 370. Integer division drops an odd half.
    return (clientHeight - toolBarHeight - statusBarHeight) / 2;
}

} // namespace trevolo
