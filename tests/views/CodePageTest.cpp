// The code page of the source views and the temporary files they are shown from.

#include "CodePage.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trevolo;

namespace {

TEST(CodePage, PageEscapesTheCodeAndLoadsTheHighlighterFromTheResources) {
    const QString page = BuildCodeViewHtml(QStringLiteral("<a b=\"1\" c='2'>&amp; x</a>"), QStringLiteral("xml"));
    const QString base = QStringLiteral("qrc:///web/prismjs/");
    EXPECT_EQ(page,
              QStringLiteral("<!DOCTYPE html><html><head>") + "  <link href=\"" + base +
                  "themes/prism-coy.min.css\" rel=\"stylesheet\" />" + "  <link href=\"" + base +
                  "plugins/line-numbers/prism-line-numbers.min.css\" rel=\"stylesheet\" />" +
                  "</head><body class=\"line-numbers\">" +
                  "  <pre><code class=\"language-xml\">&lt;a b=&quot;1&quot; c=&#39;2&#39;&gt;&amp;amp; x&lt;/a&gt;"
                  "</code></pre>" +
                  "  <script src=\"" + base + "prism.js\"></script>" + "  <script src=\"" + base +
                  "plugins/autoloader/prism-autoloader.min.js\"></script>" + "  <script src=\"" + base +
                  "plugins/line-numbers/prism-line-numbers.min.js\"></script>" +
                  "  <script>Prism.plugins.autoloader.languages_path = \"" + base + "components/\";</script>" +
                  "</body></html>");
    EXPECT_FALSE(page.contains(u'\n'));
}

TEST(CodePage, TemporaryFileHoldsThePageUntilItsNavigationCompletes) {
    const QString page = BuildCodeViewHtml(QStringLiteral("één <regel>"), QStringLiteral("turtle"));
    const QUrl url = WriteTemporaryPageFile(page);
    ASSERT_TRUE(url.isLocalFile());
    const QString path = url.toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("_delete_on_completed.html")));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("trevolo-%1-").arg(getpid())));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(test::ReadBytes(path), QByteArray("\xEF\xBB\xBF") + page.toUtf8());

    const QUrl second = WriteTemporaryPageFile(page);
    EXPECT_NE(second, url);

    EXPECT_EQ(RemoveTemporaryPageFile(url), TTemporaryPageRemoval::Removed);
    EXPECT_FALSE(QFile::exists(path));
    // A second completed navigation to the same page finds nothing left to remove.
    EXPECT_EQ(RemoveTemporaryPageFile(url), TTemporaryPageRemoval::Removed);
    EXPECT_EQ(RemoveTemporaryPageFile(second), TTemporaryPageRemoval::Removed);
}

TEST(CodePage, OnlyTemporaryPageFilesAreRemoved) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("model.html"));
    test::WriteTextFile(kept, QStringLiteral("<html/>"));
    // A folder cannot be removed as a file: the removal fails and says so.
    const QString folder = dir.filePath(QStringLiteral("x_delete_on_completed.html"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A blank and a plus in the folder name survive the way back from the address.
    const QString odd = dir.filePath(QStringLiteral("a b+c_delete_on_completed.html"));
    test::WriteTextFile(odd, QStringLiteral("<html/>"));

    const struct {
        const char* name;
        QUrl url;
        TTemporaryPageRemoval expected;
    } cases[] = {
        {"about:blank", QUrl(QStringLiteral("about:blank")), TTemporaryPageRemoval::NotATemporaryPage},
        {"other file", QUrl::fromLocalFile(kept), TTemporaryPageRemoval::NotATemporaryPage},
        {"diagram page", QUrl(QStringLiteral("trevolo-page:uml")), TTemporaryPageRemoval::NotATemporaryPage},
        {"marker on the web", QUrl(QStringLiteral("http://example.invalid/x_delete_on_completed.html")),
         TTemporaryPageRemoval::NotATemporaryPage},
        {"undeletable", QUrl::fromLocalFile(folder), TTemporaryPageRemoval::Failed},
        {"escaped name", QUrl::fromLocalFile(odd), TTemporaryPageRemoval::Removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveTemporaryPageFile(c.url), c.expected);
    }
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFile::exists(odd));
}

// A process that has ended: what a killed run was.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

TEST(CodePage, StartRemovesThePageFilesOfRunsThatEnded) {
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
        // A running program's page, this one's included.
        {"trevolo-" + running + "-aZ09xQ_delete_on_completed.html", File, false},
        {QStringLiteral("trevolo-%1-aZ09xQ_delete_on_completed.html").arg(getpid()), File, false},
        // Named as before the process id was in the name: only once no program can be loading it.
        {"trevolo-aZ09xQ_delete_on_completed.html", OldFile, true},
        {"trevolo-aZ09xR_delete_on_completed.html", File, false},
        // Other names, and what is no regular file of this user.
        {"trevolo-" + ended + "-aZ09x_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xQ_delete_on_completed.html.bak", OldFile, false},
        {"notes-" + ended + "-aZ09xQ_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xQ_delete_on_completed.htm", OldFile, false},
        {"Trevolo-" + ended + "-aZ09xQ_delete_on_completed.html", OldFile, false},
        {"trevolo-" + ended + "-aZ09xS_delete_on_completed.html", Folder, false},
        {"trevolo-" + ended + "-aZ09xT_delete_on_completed.html", Link, false},
        {"trevolo-" + ended + "-aZ09xU_delete_on_completed.html", OtherUser, false},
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

    EXPECT_EQ(RemoveLeftoverPageFiles(dir.path()), expected);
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
    EXPECT_EQ(RemoveLeftoverPageFiles(dir.filePath(QStringLiteral("missing"))), 0);
}

} // namespace
