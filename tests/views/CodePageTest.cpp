// The code page of the source views and the temporary files they are shown from.

#include "CodePage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace trevolo;

namespace {

// The code holds each character the page must escape (<, >, both quotes, &) and text that already
// looks like an entity or a closing span; each is escaped once, so "&amp;" becomes "&amp;amp;" and
// "&#10;" becomes "&amp;#10;", and the code cannot close the page's own span early.
TEST(CodePage, PageEscapesTheCodeAndLoadsTheHighlighterFromTheResources) {
    const QString page =
        BuildCodeViewHtml(QStringLiteral("<a b=\"1\" c='2'>&amp; x</a>\n</span>&#10;"), QStringLiteral("xml"));
    // The expected page takes every Prism file and the autoloader's language path from this
    // resource folder.
    const QString base = QStringLiteral("qrc:///web/prismjs/");
    // The page's own style (the parts as blocks, their line numbers beside them) apart, piece by piece.
    const qsizetype style = page.indexOf(QStringLiteral("  <style>"));
    const qsizetype styleEnd = page.indexOf(QStringLiteral("</style>"));
    // Both markers must be found, in order, or the splice below would join the wrong pieces of the
    // page.
    ASSERT_TRUE(style > 0 && styleEnd > style);
    // The 8 skips the length of "</style>" itself, so only the style block is cut out of the
    // comparison; the one code part's data-numbers "1&#10;2" numbers the code's two lines, joined
    // by an escaped newline.
    EXPECT_EQ(page.left(style) + page.mid(styleEnd + 8),
              QStringLiteral("<!DOCTYPE html><html><head>") + "  <link href=\"" + base +
                  "themes/prism-coy.min.css\" rel=\"stylesheet\" />" + "  <link href=\"" + base +
                  "plugins/line-numbers/prism-line-numbers.min.css\" rel=\"stylesheet\" />" +
                  "</head><body class=\"line-numbers\">" +
                  "  <pre class=\"language-xml line-numbers\"><code class=\"language-xml\">"
                  "<span class=\"code-part\" data-numbers=\"1&#10;2\">"
                  "&lt;a b=&quot;1&quot; c=&#39;2&#39;&gt;&amp;amp; x&lt;/a&gt;\n&lt;/span&gt;&amp;#10;</span>"
                  "</code></pre>" +
                  "  <script src=\"" + base + "prism.js\" data-manual></script>" + "  <script src=\"" + base +
                  "plugins/autoloader/prism-autoloader.min.js\"></script>" +
                  "  <script>Prism.plugins.autoloader.languages_path = \"" + base + "components/\";</script>" +
                  "  <script src=\"qrc:///web/codepage.js\"></script>" + "</body></html>");
    // One line of HTML but for the code's own.
    EXPECT_EQ(page.count(u'\n'), 1);
}

// Each part carries its own data-numbers attribute, and the numbers must run on from the part
// before instead of starting again at 1.
TEST(CodePage, PartsNumberTheirLinesOnFromThePartBefore) {
    QString code;
    for (int line = 1; line <= 250; ++line) {
        code += QStringLiteral("<x n=\"%1\"/>\n").arg(line);
    }
    const QString page = BuildCodeViewHtml(code, QStringLiteral("xml"));
    // The code is checked to span three parts, so the numbers below cross two part boundaries.
    ASSERT_EQ(SplitCodeIntoParts(code, QStringLiteral("xml")).size(), 3);
    QStringList numbers;
    // Captures the digits and escaped newlines of one attribute; static, so the pattern is
    // compiled once.
    static const QRegularExpression numbered(QStringLiteral("data-numbers=\"([0-9&#;]*)\""));
    for (auto it = numbered.globalMatch(page); it.hasNext();) {
        // Splitting on the escaped newline gives one entry per line, appended in page order across
        // all parts.
        numbers.append(it.next().captured(1).split(QStringLiteral("&#10;")));
    }
    // The code's last newline ends its last line; it starts none.
    ASSERT_EQ(numbers.size(), 250);
    // Entry n must read n, so a part that restarted its count or skipped a line fails here.
    for (int line = 1; line <= 250; ++line) {
        EXPECT_EQ(numbers.at(line - 1), QString::number(line));
    }
}

TEST(CodePage, CodeIsCutIntoPartsBetweenTokens) {
    // Each line is five characters, so cuts every 100 lines fall at characters 500 and 1000; the
    // expected parts drop the newline at each cut: left(499), mid(500, 499), then mid(1000) with
    // the final newline kept.
    QString many;
    for (int line = 0; line < 250; ++line) {
        many += QStringLiteral("<x/>\n");
    }
    const QString xml = QStringLiteral("xml");
    const QString turtle = QStringLiteral("turtle");
    const struct {
        const char* name;
        QString language;
        QString code;
        int lines;
        QStringList parts;
    } cases[] = {
        {"lines", xml, "<a>\n<b/>\n<c/>\n<d/>\n</a>", 2, {"<a>\n<b/>", "<c/>\n<d/>", "</a>"}},
        {"comment over lines", xml, "<a>\n<!-- x\ny\nz -->\n<b/>\n</a>", 2, {"<a>\n<!-- x\ny\nz -->", "<b/>\n</a>"}},
        {"tag and CDATA over lines",
         xml,
         "<a t=\"x\ny>\">\n<![CDATA[1\n2]]>\n</a>",
         1,
         {"<a t=\"x\ny>\">", "<![CDATA[1\n2]]>", "</a>"}},
        {"declaration and instruction over lines",
         xml,
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e \"x\">\n]>\n<a/>",
         1,
         {"<?xml version=\"1.0\"?>", "<!DOCTYPE a [\n<!ENTITY e \"x\">\n]>", "<a/>"}},
        {"unclosed comment", xml, "<a>\n<!-- x\n<b/>\n<c/>", 1, {"<a>", "<!-- x\n<b/>\n<c/>"}},
        // A part ending on an empty line would lose it; empty lines start the next part instead.
        {"empty lines", xml, "a\n\nb\n\nc", 1, {"a", "\nb", "\nc"}},
        {"newlines at the end", xml, "a\nb\n\n", 1, {"a", "b\n\n"}},
        {"long string over empty lines",
         turtle,
         ":a :b \"\"\"x\n\ny\"\"\" .\n:c :d \"e\" .\n",
         1,
         {":a :b \"\"\"x\n\ny\"\"\" .", ":c :d \"e\" .\n"}},
        {"what starts no string",
         turtle,
         "<http://x/y#z> :p '''a\"\"\"\nb''' .\n:q :r \"s\\\"\\\"\\\"t\" .\n# c \"\"\"\n:u :v '\"\"\"' .\n:w :x :y .",
         1,
         {"<http://x/y#z> :p '''a\"\"\"\nb''' .", ":q :r \"s\\\"\\\"\\\"t\" .", "# c \"\"\"", ":u :v '\"\"\"' .",
          ":w :x :y ."}},
        {"escaped end of a long string",
         turtle,
         ":a :b \"\"\"x\\\"\"\"\ny\"\"\" .\n:c :d :e .",
         1,
         {":a :b \"\"\"x\\\"\"\"\ny\"\"\" .", ":c :d :e ."}},
        {"address not closed on its line",
         turtle,
         "<x :p \"\"\"a\nb\"\"\" .\n:c :d <y> .",
         1,
         {"<x :p \"\"\"a\nb\"\"\" .", ":c :d <y> ."}},
        {"unclosed long string", turtle, ":a :b \"\"\"x\ny\nz", 1, {":a :b \"\"\"x\ny\nz"}},
        {"grammar the cut does not know", "json", "a\nb\nc", 1, {"a\nb\nc"}},
        {"empty code", xml, "", 1, {""}},
        {"hundred lines a part", xml, many, 100, {many.left(499), many.mid(500, 499), many.mid(1000)}},
    };
    // Each case is checked twice: the parts as listed, and that joining them with one newline
    // gives the code back, so each cut removes exactly one newline; in "empty lines", "a", "\nb"
    // and "\nc" join to "a\n\nb\n\nc".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the line count after which a cut is sought; a token spanning lines
        // pushes the cut past it, as the four-line first part of "comment over lines" shows, and
        // an unknown language or empty code stays one part.
        const QStringList parts = SplitCodeIntoParts(c.code, c.language, c.lines);
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(parts.join(u'\n'), c.code);
    }
}

TEST(CodePage, TemporaryFileHoldsThePageUntilItsNavigationCompletes) {
    // Non-ASCII text makes the byte-for-byte check of the file's encoding below meaningful.
    const QString page = BuildCodeViewHtml(QStringLiteral("één <regel>"), QStringLiteral("turtle"));
    const QUrl url = WriteTemporaryPageFile(page);
    ASSERT_TRUE(url.isLocalFile());
    const QString path = url.toLocalFile();
    // The file lies directly in the system's temporary folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The marker at the end of the name is what the removal looks for.
    EXPECT_TRUE(path.endsWith(QStringLiteral("_delete_on_completed.html")));
    // The name starts with the program name and the process id, so runs of different processes do
    // not share names.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("trevolo-%1-").arg(getpid())));
    // Neither group nor others may read the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The file holds a UTF-8 byte order mark followed by the page in UTF-8.
    EXPECT_EQ(test::ReadBytes(path), QByteArray("\xEF\xBB\xBF") + page.toUtf8());

    const QUrl second = WriteTemporaryPageFile(page);
    // Each write makes a new file, even for the same page.
    EXPECT_NE(second, url);

    EXPECT_EQ(RemoveTemporaryPageFile(url), TTemporaryPageRemoval::Removed);
    EXPECT_FALSE(QFile::exists(path));
    // A second completed navigation to the same page finds nothing left to remove.
    EXPECT_EQ(RemoveTemporaryPageFile(url), TTemporaryPageRemoval::Removed);
    // Removing the first file left the second in place until now.
    EXPECT_EQ(RemoveTemporaryPageFile(second), TTemporaryPageRemoval::Removed);
}

TEST(CodePage, OnlyTemporaryPageFilesAreRemoved) {
    QTemporaryDir dir;
    // A local HTML file without the marker in its name, which must survive.
    const QString kept = dir.filePath(QStringLiteral("model.html"));
    test::WriteTextFile(kept, QStringLiteral("<html/>"));
    // A folder cannot be removed as a file: the removal fails and says so.
    const QString folder = dir.filePath(QStringLiteral("x_delete_on_completed.html"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A blank and a plus in the folder name survive the way back from the address.
    const QString odd = dir.filePath(QStringLiteral("a b+c_delete_on_completed.html"));
    test::WriteTextFile(odd, QStringLiteral("<html/>"));

    // Only a local file whose name carries the marker counts as a temporary page; anything else,
    // even a web address ending in the marker, is reported and left alone.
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
    // The file system must agree with the results: the unmarked file and the folder remain, the
    // file with the escaped name is gone.
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFile::exists(odd));
}

} // namespace
