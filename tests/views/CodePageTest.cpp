// The code page of the source views and the temporary files they are shown from.

#include "CodePage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
