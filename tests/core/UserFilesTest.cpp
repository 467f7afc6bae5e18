// Reading and writing the files a user names: only regular files within the size limit are read, and every write
// replaces its target whole or not at all, with the system's reason when it fails.

#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trevolo;

namespace {

QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Only a file that is there is asked about; the answer decides.
TEST(UserFiles, ReplacingAnExistingFileIsAskedFirst) {
    QTemporaryDir dir;
    const QString file = dir.filePath("model.xml");
    test::WriteTextFile(file, "oud");
    ASSERT_TRUE(QDir(dir.path()).mkdir("map.xml"));
    const struct {
        QString path;
        QList<bool> answers;
        bool replace;
        bool asked;
    } cases[] = {
        {file, {true}, true, true},
        {file, {false}, false, true},
        {dir.filePath("model.XML"), {}, true, false},
        {dir.filePath("nieuw.xml"), {}, true, false},
        // A folder is no file to replace: the write fails and says so itself.
        {dir.filePath("map.xml"), {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        test::RecordingDialogs dialogs;
        dialogs.answers = c.answers;
        EXPECT_EQ(ConfirmReplaceFile(c.path), c.replace);
        EXPECT_EQ(dialogs.texts(),
                  c.asked ? QStringList{QStringLiteral("Het bestand %1 bestaat al. Wil je het vervangen?").arg(c.path)}
                          : QStringList());
    }
}

TEST(UserFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse: the size counts, not what the disk holds.
    const QString huge = dir.filePath("huge.xml");
    test::WriteTextFile(huge, "<a/>");
    ASSERT_TRUE(QFile::resize(huge, MaxUserFileSize + 1));

    struct Case {
        QString path;
        QString reason;
    } cases[] = {
        {fifo, "het is geen gewoon bestand"}, // a FIFO without writer would block a plain read
        {"/dev/zero", "het is geen gewoon bestand"},
        {"/dev/urandom", "het is geen gewoon bestand"},
        {dir.path(), "het is een map"},
        {huge, "het is 1025 MB groot, meer dan de 1024 MB die het programma kan inlezen"},
        {dir.filePath("bestaat-niet.xml"), "het bestand of de map bestaat niet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QByteArray bytes;
        QString reason;
        EXPECT_FALSE(ReadUserFile(c.path, bytes, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(bytes.isEmpty());
        const QString message = QStringLiteral("Het bestand %1 kon niet worden gelezen: %2").arg(c.path, c.reason);
        try {
            CheckUserFile(c.path);
            ADD_FAILURE() << "expected EInOutError";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.message(), message);
        }
        // The model road reads through the same door and keeps its own message around the reason.
        try {
            LoadDocumentFromFile(c.path);
            ADD_FAILURE() << "expected EXmlLoadError";
        } catch (const EXmlLoadError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Error loading or parsing document %1: %2").arg(c.path, c.reason));
        }
    }
}

TEST(UserFiles, ARegularFileIsReadWholeAlsoThroughALink) {
    QTemporaryDir dir;
    const QByteArray content("\xEF\xBB\xBF<a>\xC3\xA9</a>\n", 14);
    WriteUserFile(dir.filePath("model.xml"), content);
    ASSERT_TRUE(QFile::link(dir.filePath("model.xml"), dir.filePath("link.xml")));
    EXPECT_EQ(ReadUserFile(dir.filePath("model.xml")), content);
    EXPECT_EQ(ReadUserFile(dir.filePath("link.xml")), content);
    test::WriteTextFile(dir.filePath("leeg.ttl"), "");
    EXPECT_EQ(ReadUserFile(dir.filePath("leeg.ttl")), QByteArray());
}

TEST(UserFiles, WritesFollowOneRule) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("alleen-lezen.xml");
    test::WriteTextFile(readOnly, "oud");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString folder = dir.filePath("map.xml");
    ASSERT_TRUE(QDir().mkdir(folder));

    // Refused, also for the administrator, who could otherwise replace a read-only file: the old file stays.
    struct Refusal {
        QString path;
        QString reason;
    } refusals[] = {
        {readOnly, "het bestand is alleen-lezen"},
        {folder, "er staat een map met die naam"},
        {"/dev/null", "het is geen gewoon bestand"},
        {dir.filePath("geen-map/model.xml"), "het bestand of de map bestaat niet"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.path.toStdString());
        try {
            WriteUserFile(r.path, QByteArray("nieuw"));
            ADD_FAILURE() << "expected EInOutError";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Het bestand %1 kon niet worden geschreven: %2").arg(r.path, r.reason));
        }
    }
    EXPECT_EQ(test::ReadTextFile(readOnly), "oud");

    // A link is written through: it stays a link, and the file it points at gets the text and keeps its permissions.
    const QString real = dir.filePath("echt.xml");
    test::WriteTextFile(real, "oud");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = dir.filePath("link.xml");
    ASSERT_TRUE(QFile::link(real, link));
    WriteUserFile(link, QByteArray("nieuw"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::ReadTextFile(real), "nieuw");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // A dangling link makes its target.
    const QString dangling = dir.filePath("los.xml");
    ASSERT_TRUE(QFile::link(dir.filePath("nieuw-doel.xml"), dangling));
    WriteUserFile(dangling, QByteArray("doel"));
    EXPECT_EQ(test::ReadTextFile(dir.filePath("nieuw-doel.xml")), "doel");

    // No temporary file is left behind, whether the write succeeded or was refused.
    EXPECT_EQ(filesIn(dir), (QStringList{"alleen-lezen.xml", "echt.xml", "link.xml", "los.xml", "nieuw-doel.xml"}));
}

// A file name of `bytes` bytes in UTF-8: `character` repeated, filled up with "a" where it does not fit whole, and
// ending in ".xml".
QString NameOfBytes(int bytes, const QString& character = QStringLiteral("a")) {
    QString name;
    const int size = int(character.toUtf8().size());
    while (name.toUtf8().size() + size + 4 <= bytes) {
        name += character;
    }
    while (name.toUtf8().size() + 4 < bytes) {
        name += u'a';
    }
    return name + QStringLiteral(".xml");
}

// The names that appeared in the folder while `work` ran, in their order.
QList<QByteArray> NamesMadeDuring(const QString& folder, const std::function<void()>& work) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
    work();
    QList<QByteArray> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_CREATE) != 0 && event->len > 0) {
                names.append(QByteArray(event->name));
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return names;
}

// Every name the file system takes can be written, up to its limit of 255 bytes (not characters): the temporary file
// beside the target is named to fit beside any target, and stays hidden and unique.
TEST(UserFiles, ANameAsLongAsTheFileSystemTakesIsWritten) {
    const struct {
        const char* name;
        QString fileName;
        int bytes;
    } cases[] = {
        {"242 bytes", NameOfBytes(242), 242},
        {"250 bytes", NameOfBytes(250), 250},
        {"255 bytes", NameOfBytes(255), 255},
        {"two-byte characters", NameOfBytes(255, QStringLiteral("\u00e9")), 255},
        {"three-byte characters", NameOfBytes(255, QStringLiteral("\u20ac")), 255},
        {"four-byte characters", NameOfBytes(255, QStringLiteral("\U0001F6B2")), 255},
        // One byte before them moves the place where the name must be cut from inside a character to its start.
        {"two-byte characters, one byte on", u'b' + NameOfBytes(254, QStringLiteral("\u00e9")), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QFile::encodeName(c.fileName).size(), c.bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(c.fileName);
        // A new file, then the same file again: the old one replaced.
        QList<QByteArray> temporaries;
        for (const char* text : {"eerste", "tweede"}) {
            const QList<QByteArray> made = NamesMadeDuring(dir.path(), [&] {
                try {
                    WriteUserFile(path, QByteArray(text));
                } catch (const EInOutError& error) {
                    ADD_FAILURE() << error.message().toStdString();
                }
            });
            ASSERT_EQ(made.size(), 1) << "one temporary name, renamed over the target";
            EXPECT_TRUE(made.constFirst().startsWith('.')) << "hidden: " << made.constFirst().constData();
            EXPECT_LE(made.constFirst().size(), 255);
            temporaries += made;
            EXPECT_EQ(test::ReadTextFile(path), text);
            EXPECT_EQ(filesIn(dir), QStringList{c.fileName});
        }
        EXPECT_NE(temporaries.at(0), temporaries.at(1)) << "unique";
    }
}

// A write that the system cuts short (a full disk, a file size limit) is reported with the system's reason and
// never replaces the old file with the part that was written, whatever the length of its name.
TEST(UserFiles, AWriteCutShortKeepsTheOldFileAndSaysWhy) {
    for (const QString& name : {QStringLiteral("model.xml"), NameOfBytes(255, QStringLiteral("\u00e9"))}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        test::WriteTextFile(path, "oud model");

        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit limited = old;
        limited.rlim_cur = 8192;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString message;
        try {
            WriteUserFile(path, QByteArray(100000, 'x'));
        } catch (const EInOutError& error) {
            message = error.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(message, QStringLiteral("Het bestand %1 kon niet worden geschreven: %2")
                               .arg(path, QStringLiteral("het bestand is te groot")));
        EXPECT_EQ(test::ReadTextFile(path), "oud model");
        EXPECT_EQ(filesIn(dir), QStringList{name});
    }
}

// The system's reasons reach the user in Dutch, whether the program asked the system itself or Qt did.
TEST(UserFiles, TheSystemsReasonsAreGivenInDutch) {
    struct Case {
        int error;
        QString text;
    };
    const Case cases[] = {
        {ENOENT, "het bestand of de map bestaat niet"},
        {EACCES, "geen toestemming"},
        {ENOSPC, "er is geen ruimte meer op het apparaat"},
        {EROFS, "het bestandssysteem is alleen-lezen"},
        {EMFILE, "er zijn te veel bestanden geopend"},
        {ENFILE, "er zijn te veel bestanden geopend in het systeem"},
        {EDOM, "systeemfout 33"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
        // As Qt words it, in the system's English.
        EXPECT_EQ(DutchSystemReason(QString::fromUtf8(strerrordesc_np(c.error))),
                  c.error == EDOM ? QString::fromUtf8(strerrordesc_np(EDOM)) : c.text)
            << c.error;
    }

    QTemporaryDir dir;
    QFile missing(dir.filePath("geen-map/model.xml"));
    ASSERT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_EQ(DutchSystemReason(missing.errorString()), "het bestand of de map bestaat niet");
    EXPECT_EQ(DutchSystemReason("iets anders"), "iets anders") << "no reason of the system: unchanged";
}

} // namespace
