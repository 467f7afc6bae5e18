// The program watched from outside: a child process runs the editor's own start and end (ProgramChild.cpp) with its
// own home and working folder, and is told to end by a signal at several moments of its life.

#include "StartUp.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Generous bounds: they only keep a hanging child from hanging the test. How fast the program ends is not tested.
constexpr int StartBoundMs = 120000;
constexpr int EndBoundMs = 30000;

class TChild {
public:
    // Starts the child in `folder`, with HOME there, offscreen, its browser engine allowed to start as root;
    // `removed` names variables it does not get. What it writes to stderr is read with what it prints when asked for.
    TChild(const QStringList& arguments, const QString& folder, const QStringList& removed = {},
           bool withStderr = false) {
        const QStringList replaced = {"HOME", "QT_QPA_PLATFORM", "QTWEBENGINE_DISABLE_SANDBOX", "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const QString text = QString::fromLocal8Bit(*entry);
            const QString name = text.section(u'=', 0, 0);
            if (!removed.contains(name) && !replaced.contains(name)) {
                environment.emplace_back(*entry);
            }
        }
        environment.push_back("HOME=" + folder.toStdString());
        environment.emplace_back("QT_QPA_PLATFORM=offscreen");
        if (!removed.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"))) {
            environment.emplace_back("QTWEBENGINE_DISABLE_SANDBOX=1");
        }
        std::vector<std::string> argumentTexts{TREVOLO_BINARY_DIR "/trevolo_programchild"};
        for (const QString& argument : arguments) {
            argumentTexts.push_back(argument.toStdString());
        }
        std::vector<char*> argv;
        for (std::string& text : argumentTexts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (withStderr) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        }
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_output = out[0];
    }
    ~TChild() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) {
            close(m_output);
        }
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t pid() const { return m_pid; }
    // Everything the child printed so far.
    const QString& printed() const { return m_printed; }

    // Reads what the child prints until it prints the line, ends, or the bound passes.
    bool waitForLine(const QString& line) {
        for (int waited = 0; waited < StartBoundMs; waited += 100) {
            if (m_printed.split(u'\n').contains(line)) {
                return true;
            }
            pollfd descriptor{m_output, POLLIN, 0};
            if (poll(&descriptor, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t count = read(m_output, buffer, sizeof buffer);
                if (count > 0) {
                    m_printed += QString::fromUtf8(buffer, int(count));
                } else if (ended()) {
                    return false;
                }
            } else if (ended()) {
                return false;
            }
        }
        return false;
    }

    // The wait status once the child ended within the bound; what it printed is then read to the end.
    std::optional<int> waitForEnd() {
        for (int waited = 0; waited < EndBoundMs && !ended(); waited += 50) {
            usleep(50 * 1000);
        }
        if (m_status) {
            char buffer[4096];
            ssize_t count = 0;
            while ((count = read(m_output, buffer, sizeof buffer)) > 0) {
                m_printed += QString::fromUtf8(buffer, int(count));
            }
        }
        return m_status;
    }

private:
    bool ended() {
        if (!m_status) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
            }
        }
        return m_status.has_value();
    }

    pid_t m_pid = -1;
    int m_output = -1;
    QString m_printed;
    std::optional<int> m_status;
};

QString DescribeStatus(int status) {
    if (WIFEXITED(status)) {
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    }
    return QStringLiteral("wait status %1").arg(status);
}

QStringList CrashLogsIn(const QString& folder, pid_t pid) {
    QStringList logs = QDir(folder).entryList({QStringLiteral("hs_err_pid*.log"), QStringLiteral("core*")});
    const QString tmpLog = QStringLiteral("/tmp/hs_err_pid%1.log").arg(pid);
    if (QFile::exists(tmpLog)) {
        logs.append(tmpLog);
    }
    return logs;
}

// A termination signal ends the program in order at any moment: status 0 or the signal's, no crash and no crash log,
// also once the Java side runs (which took SIGTERM for itself and then tore the program down under its window) and
// while a message box waits for an answer.
TEST(ProgramEnd, TerminationSignalsEndTheProgramAtAnyMoment) {
    QTemporaryDir files;
    const QString notAModel = files.filePath(QStringLiteral("geen-model.ttl"));
    WriteTextFile(notAModel, QStringLiteral("<urn:x-test:a> <urn:x-test:b> <urn:x-test:c> .\n"));
    const QString model = SourcePath(QStringLiteral("voorbeelden/fietsenstalling.ttl"));
    const struct {
        const char* name;
        int signal;
        QStringList arguments;
        const char* printedBefore; // a line the child printed before the signal, when the moment needs one
    } cases[] = {
        {"SIGTERM before the Java side started", SIGTERM, {}, nullptr},
        {"SIGTERM after an RDF open", SIGTERM, {"--open", model}, "open"},
        {"SIGINT after an RDF open", SIGINT, {"--open", model}, "open"},
        {"SIGHUP after an RDF open", SIGHUP, {"--open", model}, "open"},
        {"SIGTERM while a message box waits, the Java side running",
         SIGTERM,
         {"--boxes", "--open", notAModel},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        TChild child(c.arguments, folder.path());
        ASSERT_GT(child.pid(), 0);
        ASSERT_TRUE(child.waitForLine(QStringLiteral("ready"))) << child.printed().toStdString();
        if (c.printedBefore != nullptr) {
            EXPECT_TRUE(child.printed().split(u'\n').contains(QString::fromLatin1(c.printedBefore)))
                << child.printed().toStdString();
        }
        ASSERT_EQ(kill(child.pid(), c.signal), 0);
        const std::optional<int> status = child.waitForEnd();
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
                    (WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal))
            << DescribeStatus(*status).toStdString();
        EXPECT_EQ(CrashLogsIn(folder.path(), child.pid()), QStringList());
        // Not the signal's default action: the program's own end, through the end of its loop.
        EXPECT_TRUE(child.printed().split(u'\n').contains(QStringLiteral("run ended")))
            << child.printed().toStdString();
    }
}

// The save structure as the server's copy of it: a transformation that takes far longer than any test waits.
const QByteArray EndlessSaveStructure = R"(<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <xsl:iterate select="1 to 2000000000">
      <xsl:param name="sum" select="0"/>
      <xsl:on-completion><sum><xsl:value-of select="$sum"/></sum></xsl:on-completion>
      <xsl:next-iteration><xsl:with-param name="sum" select="($sum + .) mod 7"/></xsl:next-iteration>
    </xsl:iterate>
  </xsl:template>
</xsl:stylesheet>)";

// A termination signal while the open's validation waits for the Java side: the program ends without waiting for it,
// and the copy of the whole model that it wrote for the Java side to read goes with it.
TEST(ProgramEnd, SignalDuringValidationLeavesNoCopyOfTheModel) {
    TestHttpServer server;
    server.setAnswer(QStringLiteral("/Trevolo/resources/xsl/to-save-structure.xsl"), 200, EndlessSaveStructure);
    QTemporaryDir folder;
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    // The child started below gets them.
    const ScopedEnv temporaryFolder("TMPDIR", QFile::encodeName(temporary));
    const ScopedEnv serverUrl("TREVOLO_SERVER_URL", server.baseUrl().toLocal8Bit());
    TChild child({"--open", SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml"))}, folder.path());
    ASSERT_GT(child.pid(), 0);
    // Served until the validation has written its copy: the window fetches the server's copies when it is shown.
    QStringList copies;
    for (int waited = 0; copies.isEmpty() && waited < StartBoundMs; waited += 100) {
        server.serveFor(100);
        copies = QDir(temporary).entryList({QStringLiteral("trevolo-model-*")}, QDir::Files);
    }
    ASSERT_EQ(copies.size(), 1) << child.printed().toStdString();
    ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
    const std::optional<int> status = child.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
                (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM))
        << DescribeStatus(*status).toStdString();
    EXPECT_EQ(QDir(temporary).entryList({QStringLiteral("trevolo-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

} // namespace

namespace {

// As root without the variable that lets the browser engine run without its sandbox, the engine would end the whole
// process at its start (status 1, one English line). The program says why instead, goes on without the pages, and a
// model opens and is shown on every page.
TEST(ProgramStart, AsRootWithoutTheSandboxVariableTheProgramGoesOnWithoutThePages) {
    if (getuid() != 0) {
        GTEST_SKIP() << "runs as root only";
    }
    QTemporaryDir folder;
    TChild child({"--open", SourcePath(QStringLiteral("voorbeelden/fietsenstalling.ttl")), "--pages"}, folder.path(),
                 {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"});
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(child.waitForLine(QStringLiteral("ready"))) << child.printed().toStdString();
    const QStringList printed = child.printed().split(u'\n');
    EXPECT_EQ(printed.count(QStringLiteral("message: ") + BrowserEngineAsRootMessage), 1)
        << printed.join(u'\n').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("open")));
    EXPECT_TRUE(printed.contains(QStringLiteral("pages visited")));
    ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
    const std::optional<int> status = child.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << DescribeStatus(*status).toStdString();
}

} // namespace

namespace {

// A start that cannot make the threads it needs (a small address space, as under `ulimit -v`) says why on stderr, in
// Dutch, and ends with a status of its own: no abort, no window.
TEST(ProgramStart, WithoutThreadsTheStartSaysWhyAndEndsWithAStatus) {
    QTemporaryDir folder;
    TChild child({"--no-threads"}, folder.path(), {}, true);
    ASSERT_GT(child.pid(), 0);
    const std::optional<int> status = child.waitForEnd();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeStatus(*status).toStdString() << "\n"
                                                                 << child.printed().toStdString();
    const QStringList printed = child.printed().split(u'\n');
    EXPECT_TRUE(
        printed.contains(QStringLiteral("Trevolo kan niet starten: het systeem kan geen thread maken (te weinig "
                                        "geheugen of te veel processen).")))
        << child.printed().toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("ready"))) << "no window was shown";
    EXPECT_EQ(CrashLogsIn(folder.path(), child.pid()), QStringList());
}

// Under an address-space limit the browser engine would die at its start, by a signal: such a start is refused at
// once, saying why. The limit of 800 MB is the one that aborted the program; 2400 MB ended it by SIGTRAP.
TEST(ProgramStart, UnderASmallAddressSpaceTheStartSaysWhyAndEndsWithAStatus) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer itself needs an address space without limit";
#endif
    for (const int megabytes : {800, 2400}) {
        SCOPED_TRACE(megabytes);
        QTemporaryDir folder;
        TChild child({"--address-space-mb", QString::number(megabytes)}, folder.path(), {}, true);
        ASSERT_GT(child.pid(), 0);
        const std::optional<int> status = child.waitForEnd();
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeStatus(*status).toStdString() << "\n"
                                                                     << child.printed().toStdString();
        EXPECT_TRUE(child.printed().split(u'\n').contains(
            QStringLiteral("Trevolo kan niet starten: het proces mag maar %1 MB geheugen adresseren (ulimit -v), en "
                           "het programma heeft er minstens 4096 MB nodig.")
                .arg(megabytes)))
            << child.printed().toStdString();
        EXPECT_EQ(CrashLogsIn(folder.path(), child.pid()), QStringList());
    }
}

} // namespace
