/*
 * Checks the helpers the editor runs while it starts, mostly as tables of cases passed through one
 * function, with each failure tagged by the case's name or arguments. They cover the command-line
 * registration switches, which must end the program before any display is opened, and the cases in
 * which the browser engine refuses to start as root. They also cover an end-of-process task that
 * cannot make its thread, and the version texts. Also covered are the window and editing-area
 * arithmetic, copying the example models into the working folder, and that the shipped MIM XML
 * examples validate and open.
 */
#include "StartUp.h"
#include "Application.h"
#include "Constants.h"
#include "GrabSplitter.h"
#include "ModelPipeline.h"
#include "NewModelForm.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <pthread.h>
#include <system_error>
#include <thread>

using namespace trevolo;
using namespace trevolo::test;

// The switch is found at any position among the arguments, with a / or - in front and in any
// letter case, but only as the whole word. So 'regserver' without a prefix and '/regserverx' give
// None, and so do other switches such as /AUTOMATION and -Embedding.
TEST(StartUp, RegistrationSwitches) {
    struct Case {
        QStringList arguments;
        TRegistrationSwitch expected;
    } cases[] = {
        {{"/regserver"}, TRegistrationSwitch::RegServer},
        {{"-RegServer"}, TRegistrationSwitch::RegServer},
        {{"/UNREGSERVER"}, TRegistrationSwitch::UnregServer},
        {{"-regserverperuser"}, TRegistrationSwitch::RegServerPerUser},
        {{"model.xml", "/UnRegServerPerUser"}, TRegistrationSwitch::UnregServerPerUser},
        {{"/AUTOMATION"}, TRegistrationSwitch::None},
        {{"-Embedding"}, TRegistrationSwitch::None},
        {{"regserver"}, TRegistrationSwitch::None},
        {{"/regserverx"}, TRegistrationSwitch::None},
        {{}, TRegistrationSwitch::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindRegistrationSwitch(c.arguments), c.expected) << c.arguments.join(u' ').toStdString();
    }
}

// Runs the built program as a child process with both display variables removed and the xcb
// platform forced, so making any application object would abort. A normal exit with code 0 and the
// not-supported message on standard output therefore shows that each switch is handled before the
// window system is touched.
TEST(StartUp, RegistrationSwitchesEndTheProgramWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Any application object would now fail to open its display and abort.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* argument : {"/RegServer", "-unregserver", "/REGSERVERPERUSER", "-UnregServerPerUser"}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TREVOLO_BINARY_DIR "/trevolo"), {QString::fromLatin1(argument)});
        // Each run gets up to 30 seconds. If it hangs, the test stops at that argument.
        ASSERT_TRUE(program.waitForFinished(30000)) << argument;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << argument;
        EXPECT_EQ(program.exitCode(), 0) << argument;
        // trimmed() drops the line end printed after the message, so only the text itself is
        // compared.
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed(), RegistrationNotSupportedMessage)
            << argument;
    }
}

// Only root is refused by the browser engine, and only while its sandbox is asked for: through the variable, or the
// engine's own switch in its flags (the variable, when set, stands for all of them) or after --webEngineArgs.
TEST(StartUp, BrowserEngineStartsExceptAsRootWithItsSandbox) {
    // The fields follow the argument order of BrowserEngineStartProblem: whether the user is root,
    // whether the sandbox variable is set, the engine's flags (QString() when unset), and the
    // program's arguments. A null flags string and an empty one both leave the sandbox asked for,
    // as the two root cases with no switch show.
    const struct {
        const char* name;
        bool root;
        bool sandboxVariable;
        QString flags;
        QStringList arguments;
        bool starts;
    } cases[] = {
        {"an ordinary user", false, false, QString(), {"trevolo"}, true},
        {"root", true, false, QString(), {"trevolo"}, false},
        {"root, variable set", true, true, QString(), {"trevolo"}, true},
        {"root, switch in the flags", true, false, "--disable-gpu  --no-sandbox", {"trevolo"}, true},
        {"root, another switch in the flags", true, false, "--no-sandboxes --disable-gpu", {"trevolo"}, false},
        {"root, empty flags", true, false, "", {"trevolo"}, false},
        {"root, switch after --webEngineArgs",
         true,
         false,
         QString(),
         {"trevolo", "--webEngineArgs", "--no-sandbox"},
         true},
        {"root, switch without --webEngineArgs", true, false, QString(), {"trevolo", "--no-sandbox"}, false},
        {"root, switch before --webEngineArgs",
         true,
         false,
         QString(),
         {"trevolo", "--no-sandbox", "--webEngineArgs"},
         false},
        {"root, flags set without the switch, switch in the arguments",
         true,
         false,
         "--disable-gpu",
         {"trevolo", "--webEngineArgs", "--no-sandbox"},
         false},
    };
    // The switch counts only as a whole token, so '--no-sandboxes' does not count, while two
    // spaces between flags do no harm. Once flags are set, a switch in the arguments is ignored,
    // as the last case shows.
    for (const auto& c : cases) {
        const QString problem = BrowserEngineStartProblem(c.root, c.sandboxVariable, c.flags, c.arguments);
        EXPECT_EQ(problem.isEmpty(), c.starts) << c.name;
        if (!c.starts) {
            // Every refusal gives this one message, and a start gives an empty text, so isEmpty()
            // alone tells the two apart.
            EXPECT_EQ(problem, BrowserEngineAsRootMessage) << c.name;
        }
    }
}

// The thread that cuts off what hangs after a close cannot always be made (a small address space): the close goes on
// without it.
TEST(StartUp, AnEndOfProcessTaskThatCannotBeMadeLeavesTheCloseGoingOn) {
    // The process-wide default thread attributes are saved first and put back by the guard on
    // every way out, a skip or failed assertion included, so later tests can make threads again.
    pthread_attr_t saved;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    const auto restore = qScopeGuard([&saved] {
        pthread_setattr_default_np(&saved);
        pthread_attr_destroy(&saved);
    });
    pthread_attr_t huge;
    ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
    // A stack larger than any address space: no thread with the default attributes can be made.
    pthread_attr_setstacksize(&huge, std::size_t(1) << 48);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
    // A trial thread shows whether the huge stack really blocks thread creation here. std::thread
    // reports that failure as std::system_error, which is caught and ignored.
    try {
        std::thread([] {}).join();
        // The task would end this test program: it is only started where it cannot run.
        GTEST_SKIP() << "threads can still be made here";
    } catch (const std::system_error&) {
    }
    // The task's own thread cannot be made either, and the call must absorb that failure instead
    // of throwing.
    EXPECT_NO_THROW(StartEndOfProcessTask());
}

TEST(StartUp, VersionTexts) {
    // The build's version is 0.9.0.N; the texts show major and minor in decimal without leading zeros.
    EXPECT_EQ(MainCaptionText(), QStringLiteral("Trevolo versie 0.9 (Preview)"));
    EXPECT_EQ(SplashVersionText(), QStringLiteral("Versie 0.9 (Preview)"));
    // The About text keeps all four parts of the version, with the last taken from VersionBuild
    // rather than written out here.
    EXPECT_EQ(AboutVersionText(), QStringLiteral("Version: 0.9.0.%1").arg(VersionBuild));
}

// The expected values fit (height - tool bar - status bar) / 2 in integer division: (700 - 38 -
// 19) / 2 = 643 / 2 = 321, and (694 - 38 - 19) / 2 = 637 / 2 = 318.
TEST(StartUp, EditingAreaIsHalfOfWhatToolBarAndStatusBarLeave) {
    EXPECT_EQ(EditingAreaHeight(700, 38, 19), 321);
    EXPECT_EQ(EditingAreaHeight(694, 38, 19), 318);
    // (50 - 57) / 2 = -7 / 2 gives -3, and the result is not clamped at zero.
    EXPECT_EQ(EditingAreaHeight(50, 38, 19), -3); // truncated towards zero
}

// The window's normal geometry keeps the designed size where the screen has room for it, is cut down to the
// available area where not, and is centred in that area (which need not start at 0,0: panels, a second screen).
TEST(StartUp, NormalWindowGeometryFitsTheAvailableArea) {
    // The designed size is 1851 x 694, as the last case shows. Each side is cut to the area on its
    // own and then centred. For 1600 x 1000 the width becomes 1600 and y = (1000 - 694) / 2 = 153.
    // With the area starting at y = 30 and 970 high, y = 30 + 138 = 168. On 2560 x 1440, x = (2560
    // - 1851) / 2 = 354 after rounding down.
    const struct {
        const char* name;
        QRect available;
        QRect expected;
    } cases[] = {
        {"1600 x 1000, too narrow", {0, 0, 1600, 1000}, {0, 153, 1600, 694}},
        {"panel along the top", {0, 30, 1600, 970}, {0, 168, 1600, 694}},
        {"room to spare", {0, 0, 2560, 1440}, {354, 373, 1851, 694}},
        {"too low as well", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"second screen on the right", {1920, 0, 1280, 1024}, {1920, 165, 1280, 694}},
        {"exactly the designed size", {10, 20, 1851, 694}, {10, 20, 1851, 694}},
    };
    for (const auto& c : cases) {
        const QRect geometry = NormalWindowGeometry(MainWindowDesignedSize, c.available);
        EXPECT_EQ(geometry, c.expected) << c.name;
        // Whatever the sizes, the result must lie wholly inside the available area.
        EXPECT_TRUE(c.available.contains(geometry)) << c.name;
    }
}

// PrepareExamples returns true only when it copied. The first call copies the whole tree,
// sub-folders included, into Voorbeelden. A later call copies nothing, so a changed file keeps the
// user's text and a removed file stays removed.
TEST(StartUp, ExamplesAreCopiedOnceAndNeverOverAChangedFile) {
    TemporaryHome home;
    const QString source = home.path() + QStringLiteral("/voorbeelden");
    QDir().mkpath(source + QStringLiteral("/sub"));
    WriteTextFile(source + QStringLiteral("/a.xml"), QStringLiteral("origineel"));
    WriteTextFile(source + QStringLiteral("/sub/b.ttl"), QStringLiteral("sub"));
    const QString working = home.path() + QStringLiteral("/Documents/Trevolo");

    EXPECT_TRUE(PrepareExamples(working, source));
    EXPECT_EQ(ReadTextFile(working + QStringLiteral("/Voorbeelden/a.xml")), QStringLiteral("origineel"));
    EXPECT_EQ(ReadTextFile(working + QStringLiteral("/Voorbeelden/sub/b.ttl")), QStringLiteral("sub"));

    WriteTextFile(working + QStringLiteral("/Voorbeelden/a.xml"), QStringLiteral("gewijzigd"));
    QFile::remove(working + QStringLiteral("/Voorbeelden/sub/b.ttl"));
    EXPECT_FALSE(PrepareExamples(working, source));
    EXPECT_EQ(ReadTextFile(working + QStringLiteral("/Voorbeelden/a.xml")), QStringLiteral("gewijzigd"));
    EXPECT_FALSE(QFile::exists(working + QStringLiteral("/Voorbeelden/sub/b.ttl")));

    // An existing, empty folder is the user's too.
    const QString other = home.path() + QStringLiteral("/Ander");
    // The mere presence of the Voorbeelden folder decides: even when it is empty, it blocks the
    // copy and returns false.
    QDir().mkpath(other + QStringLiteral("/Voorbeelden"));
    EXPECT_FALSE(PrepareExamples(other, source));
    EXPECT_TRUE(QDir(other + QStringLiteral("/Voorbeelden")).isEmpty());
}

TEST(StartUp, WorkingFolderIsTrevoloInDocuments) {
    TemporaryHome home;
    EXPECT_EQ(WorkingFolder(), home.path() + QStringLiteral("/Documents/Trevolo"));
}

// The dots lie along the bar's long side, centred on the short side (8 / 2 = 4). There are five of
// them 8 apart around 379 / 2, rounded down to 189, which gives 173 to 205. The third argument
// says whether the bar stands upright.
TEST(SmallWindows, GripDotsSitAroundTheMiddleOfTheBar) {
    EXPECT_EQ(GripDotCentres(8, 379, true), (QList<QPoint>{{4, 173}, {4, 181}, {4, 189}, {4, 197}, {4, 205}}));
    EXPECT_EQ(GripDotCentres(379, 8, false), (QList<QPoint>{{173, 4}, {181, 4}, {189, 4}, {197, 4}, {205, 4}}));
}

// Index i maps to the i-th type in this table. Only indices 0 to 5 are checked.
TEST(SmallWindows, NewModelSerializationTypes) {
    const TMIMSerializationType expected[] = {mtXML, mtRDFXML, mtRDFTurtle, mtRDFNQuads, mtRDFTriG, mtRDFNTriples};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(NewModelSerializationType(i), expected[i]) << i;
    }
}

// The schema collections are loaded from the source tree before validating. Each example is then
// checked against the collection for its own relation modelling and opened with the edit structure
// templates, which must give a non-null document.
TEST(StartUp, ShippedMimXmlExamplesOpenAndMatchTheirSchema) {
    LoadSchemaCollections(SourcePath(QStringLiteral("xsd/1.2")));
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    struct Case {
        const char* file;
        const SchemaCollection& schemas;
    } cases[] = {
        {"voorbeelden/fietsenstalling-relatiesoort.xml", RelatiesoortSchemas()},
        {"voorbeelden/fietsenstalling-relatierol.xml", RelatierolSchemas()},
    };
    for (const Case& c : cases) {
        const QString path = SourcePath(QString::fromLatin1(c.file));
        QStringList errors;
        for (const SchemaError& error : c.schemas.validate(LoadDocumentFromFile(path))) {
            // Each error keeps its line number, so one failure message lists every problem found
            // in the file.
            errors.append(QStringLiteral("%1: %2").arg(error.line).arg(error.message));
        }
        EXPECT_TRUE(errors.isEmpty()) << c.file << "\n" << errors.join(u'\n').toStdString();
        const DomDocument model = OpenMimXmlFile(path, templates);
        EXPECT_FALSE(model.isNull()) << c.file;
    }
}
