// The files the program keeps in the temporary folder (the source views' pages, the copies of the model the Java side
// reads): where they go, and that none outlives the run that made it.

#include "TemporaryFiles.h"
#include "CodePage.h"
#include "Errors.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trevolo;

namespace {

// A process that has ended: what a killed run was.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(TemporaryFiles, StartRemovesTheTemporaryFilesOfRunsThatEnded) {
    QTemporaryDir dir;
    const QString ended = QString::number(endedProcess());
    const QString running = QString::number(getppid());
    const QString outside = dir.filePath(QStringLiteral("outside.html"));
    test::WriteTextFile(outside, QStringLiteral("<html/>"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);

    enum Kind { File, OldFile, Folder, Link, OtherUser };
    const struct {
        QString name;
        Kind kind;
        bool removed;
    } cases[] = {
        {"trevolo-" + ended + "-aZ09xQ_delete_on_completed.html", File, true},
        {"trevolo-" + ended + "-aZ09xR_delete_on_completed.html", OldFile, true},
        {"trevolo-model-" + ended + "-aZ09xQ.xml", File, true},
        // A running program's files, this one's included.
        {"trevolo-" + running + "-aZ09xQ_delete_on_completed.html", File, false},
        {QStringLiteral("trevolo-%1-aZ09xQ_delete_on_completed.html").arg(getpid()), File, false},
        {"trevolo-model-" + running + "-aZ09xQ.xml", File, false},
        {QStringLiteral("trevolo-model-%1-aZ09xQ.xml").arg(getpid()), File, false},
        // Named as before the process id was in the name: only once no program can be using it.
        {"trevolo-aZ09xQ_delete_on_completed.html", OldFile, true},
        {"trevolo-aZ09xR_delete_on_completed.html", File, false},
        {"trevolo-model-aZ09xQ.xml", OldFile, true},
        {"trevolo-model-aZ09xR.xml", File, false},
        // Other names, and what is no regular file of this user.
        {"trevolo-" + ended + "-aZ09x_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xQ_delete_on_completed.html.bak", OldFile, false},
        {"notes-" + ended + "-aZ09xQ_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xQ_delete_on_completed.htm", OldFile, false},
        {"Trevolo-" + ended + "-aZ09xQ_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xQ.xml", OldFile, false},
        {"trevolo-model-" + ended + "-aZ09xQ.xml.bak", OldFile, false},
        {"trevolo-model-" + ended + "-aZ09xQ_delete_on_completed.html", OldFile, false},
        {"trevolo-model-" + ended + "-aZ09xQ-aZ09xQ.xml", OldFile, false},
        {"trevolo-" + ended + "-aZ09xS_delete_on_completed.html", Folder, false},
        {"trevolo-" + ended + "-aZ09xT_delete_on_completed.html", Link, false},
        {"trevolo-model-" + ended + "-aZ09xT.xml", Link, false},
        {"trevolo-" + ended + "-aZ09xU_delete_on_completed.html", OtherUser, false},
        {"trevolo-model-" + ended + "-aZ09xU.xml", OtherUser, false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        switch (c.kind) {
        case File:
        case OldFile:
        case OtherUser: {
            test::WriteTextFile(path, QStringLiteral("<pre>model text</pre>"));
            if (c.kind == OldFile) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
            if (c.kind == OtherUser &&
                (geteuid() != 0 || chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)) {
                // Only the superuser can give a file away.
                QFile::remove(path);
                continue;
            }
            break;
        }
        case Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Link:
            ASSERT_TRUE(QFile::link(outside, path));
            break;
        }
        expected += c.removed ? 1 : 0;
    }

    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.path()), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir.filePath(c.name);
        if (c.kind == OtherUser && !QFileInfo::exists(path)) {
            continue;
        }
        EXPECT_EQ(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), c.removed);
    }
    EXPECT_TRUE(QFile::exists(outside));
    // Nothing of another folder is touched, and a folder that is not there is no failure.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.filePath(QStringLiteral("missing"))), 0);
}

// The test tool killed while it saves has no chance to remove its copy of the model; the next start removes it, and
// leaves the copy of a program that still runs.
TEST(TemporaryFiles, StartRemovesTheModelCopyOfAKilledSave) {
    QTemporaryDir temporary;
    QTemporaryDir work;
    QProcess pipe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    pipe.setProcessEnvironment(environment);
    pipe.start(test::ModelpipePath(), {QStringLiteral("save"),
                                       test::SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")),
                                       work.filePath(QStringLiteral("model.xml"))});
    ASSERT_TRUE(pipe.waitForStarted());
    // The copy is there from before the Java side starts until the save structure is made.
    QStringList copies;
    while (copies.isEmpty() && pipe.state() == QProcess::Running) {
        pipe.waitForFinished(5);
        copies = QDir(temporary.path()).entryList({QStringLiteral("trevolo-model-*")}, QDir::Files);
    }
    ASSERT_EQ(copies.size(), 1) << "the save ended before its copy of the model was seen, with exit code "
                                << pipe.exitCode() << ": " << pipe.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(pipe.processId()), SIGKILL);
    pipe.waitForFinished();
    EXPECT_EQ(entriesOf(temporary.path()), copies);

    const QString running = QStringLiteral("trevolo-model-%1-aZ09xQ.xml").arg(getpid());
    test::WriteTextFile(QDir(temporary.path()).filePath(running), QStringLiteral("<model/>"));
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(temporary.path()), 1);
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{running});
}

// Sets the working folder for the life of the object.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const QString& folder) : FBefore(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TWorkingFolder() { QDir::setCurrent(FBefore); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    QString FBefore;
};

// A temporary folder that is not there is named as such; no temporary file is written in the working folder instead.
TEST(TemporaryFiles, MissingTemporaryFolderIsNamedAndNothingIsWrittenElsewhere) {
    const DomDocument model =
        LoadDocumentFromFile(test::SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatierol.xml")));
    QTemporaryDir working;
    const QString missing = working.filePath(QStringLiteral("weg/tmp"));
    const QString reason =
        QStringLiteral(": er kon geen tijdelijk bestand worden aangemaakt in de map voor tijdelijke bestanden %1 (die "
                       "map bestaat niet).")
            .arg(missing);
    const struct {
        const char* name;
        std::function<void()> write;
        QString message;
    } files[] = {
        {"model copy", [&] { TModelDocumentFile copy(model); }, "Het model kon niet worden weggeschreven" + reason},
        {"page", [] { WriteTemporaryPageFile(QStringLiteral("<html/>")); },
         "De pagina kon niet worden geschreven" + reason},
        {"new model", [] { TNewModelTemplateFile file; },
         "Het tijdelijke bestand voor het nieuwe model kon niet worden aangemaakt" + reason},
    };
    const test::ScopedEnv temporaryFolder("TMPDIR", QFile::encodeName(missing));
    const TWorkingFolder workingFolder(working.path());
    EXPECT_EQ(TemporaryFolder(), missing);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        try {
            file.write();
            ADD_FAILURE() << "written";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.message(), file.message);
        }
        EXPECT_EQ(entriesOf(working.path()), QStringList());
    }
}

} // namespace
