/*
 * Tests the shared helpers: text trimming, comparing and escaping, the string hash, how hint and
 * message-box texts are shaped and cut, file URL and URI parsing, UUID and GUID forms, the set
 * type, reading a module's version marker, copying and writing user files, and the constant
 * tables. Most tests loop over tables of cases and stream the case name or input on failure. File
 * tests work inside a QTemporaryDir, so nothing outside it is touched.
 */
#include "Helpers.h"
#include "Constants.h"
#include "Dialogs.h"
#include "Errors.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Shared case row for the text tables; name only labels a failure.
struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

TEST(Helpers, TextAfter) {
    EXPECT_EQ(TextAfter("mim:Attribuutsoort", ":"), "Attribuutsoort");
    EXPECT_EQ(TextAfter("Attribuutsoort", ":"), "");
    // Splits at the first separator only; "" when there is no separator or nothing after it.
    EXPECT_EQ(TextAfter("a:b:c", ":"), "b:c");
    EXPECT_EQ(TextAfter("a:", ":"), "");
}

TEST(Helpers, CollapseWhitespace) {
    // No-break space, line separator and next line count as white space too; the ends are trimmed
    // and each run becomes one blank.
    const TextCase cases[] = {
        {"only white space", " \t\r\n ", ""},
        {"no-break space in a word", QStringLiteral("a\u00A0b"), "a b"},
        {"runs and ends", "  a \t\n b  ", "a b"},
        {"line separator and next line", QStringLiteral("a\u2028\u0085b"), "a b"},
        {"already clean", "Adres", "Adres"},
        {"empty", "", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(CollapseWhitespace(c.input), c.expected) << c.name;
    }
}

TEST(Helpers, NormalizeForCompareAndDistinct) {
    // Comparison form: lower case, trimmed, inner runs collapsed, so three spellings of Adres
    // become one.
    const QStringList normalized = NormalizeForCompare({"Adres", "  adres ", "ADRES", "Post  code"});
    EXPECT_EQ(normalized, QStringList({"adres", "adres", "adres", "post code"}));
    EXPECT_EQ(DistinctStrings(normalized).size(), 2);
    // DistinctStrings compares exactly; only NormalizeForCompare folds case.
    EXPECT_EQ(DistinctStrings({"a", "A"}).size(), 2) << "distinct is case-sensitive";
    EXPECT_TRUE(DistinctStrings({}).isEmpty());
}

TEST(Helpers, StringHashCode) {
    // Java's String.hashCode result: 97*31*31 + 98*31 + 99 = 96354.
    EXPECT_EQ(StringHashCode("abc"), 96354);
    EXPECT_EQ(StringHashCode(""), 0);
    // The same values as the 31-multiplier hash over UTF-16 that wraps at 32 bits.
    EXPECT_EQ(StringHashCode("hello world"), 1794106052);
    // A 100000-character string overflows many times, so this checks that the wrap at 32 bits is
    // deterministic.
    EXPECT_EQ(StringHashCode(QString(100000, u'z')), StringHashCode(QString(100000, u'z')));
    EXPECT_NE(StringHashCode("<a>1</a>"), StringHashCode("<a>2</a>"));
}

// A hint draws markup; a text becomes markup that shows it as it is, and a long one is cut to what a reader takes in.
TEST(Helpers, PlainTextHint) {
    // keep is used while every line fits in 100 characters; a longer line switches to pre-wrap.
    const QString keep = QStringLiteral("<p style=\"white-space:pre\">%1</p>");
    const QString wrap = QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>");
    const QString manyLines = QStringLiteral("regel\n").repeated(20);
    const QString words = QStringLiteral("woord ").repeated(20);
    // A long word may break between any two of its characters, never inside one (a pair, an accent with its letter).
    const QString mayBreak(QChar(0x200B));
    const auto breakable = [&](const QString& character, int count) {
        return QStringList(count, character).join(mayBreak);
    };
    // An e with a combining accent counts as one character, so a break never falls between them.
    const QString accented = QStringLiteral("e\u0301");
    const struct {
        QString text;
        QString hint;
    } cases[] = {
        {"", ""},
        {"Adres", keep.arg("Adres")},
        {"<img src=\"/dev/zero\"> & 'x'", keep.arg("&lt;img src=&quot;/dev/zero&quot;&gt; &amp; 'x'")},
        {"een\ntwee", keep.arg("een\ntwee")},
        {QString(100, u'x') + "\nkort", keep.arg(QString(100, u'x') + "\nkort")},
        {QString(101, u'x') + "\nkort", wrap.arg(breakable("x", 101) + "\nkort")},
        {QString(501, u'x'), wrap.arg(breakable("x", 500) + mayBreak + QChar(0x2026))},
        {QString(500, u'x'), wrap.arg(breakable("x", 500))},
        {QString(499, u'x') + QStringLiteral("\U0001F6B2\U0001F6B2"),
         wrap.arg(breakable("x", 499) + mayBreak + QChar(0x2026))},
        {QStringLiteral("\U0001F6B2").repeated(60), wrap.arg(breakable(QStringLiteral("\U0001F6B2"), 60))},
        {accented.repeated(60), wrap.arg(breakable(accented, 60))},
        {words, wrap.arg(words)},
        {words + QString(40, u'x'), wrap.arg(words + QString(40, u'x'))},
        {words + QString(41, u'x') + "\n" + QString(41, u'y'),
         wrap.arg(words + breakable("x", 41) + "\n" + breakable("y", 41))},
        {QString(100, u'x'), keep.arg(QString(100, u'x'))},
        {manyLines, keep.arg(QStringLiteral("regel\n").repeated(11) + QStringLiteral("regel") + QChar(0x2026))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainTextHint(c.text), c.hint) << c.text.left(40).toStdString();
    }
}

// A message box quotes a very long text by its beginning and its end, so that the box fits on the screen and still
// asks its question.
TEST(Dialogs, MessageBoxTextKeepsTheBeginningAndTheEndOfAVeryLongMessage) {
    const QString more(QChar(0x2026));
    const QString question = QStringLiteral("\" bestaat al. Wil je het vervangen?");
    const auto lines = [](int from, int to) {
        QStringList numbered;
        for (int line = from; line <= to; ++line) {
            numbered.append(QStringLiteral("regel %1").arg(line));
        }
        return numbered.join(u'\n');
    };
    const QString bike = QStringLiteral("\U0001F6B2");
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short", "Het bestand bestaat al.", "Het bestand bestaat al."},
        {"at the length", QString(1000, u'x'), QString(1000, u'x')},
        {"a long name", "Het element \"" + QString(1000000, u'x') + question,
         "Het element \"" + QString(587, u'x') + more + QString(400 - question.size(), u'x') + question},
        {"never half a character", QString(599, u'x') + bike.repeated(250) + "y",
         QString(599, u'x') + more + bike.repeated(199) + "y"},
        {"lines up to the count", lines(1, 20), lines(1, 20)},
        {"many lines", lines(1, 21), lines(1, 14) + "\n" + more + "\n" + lines(17, 21)},
        {"many short lines", QStringLiteral("\n").repeated(1000),
         QStringLiteral("\n").repeated(14) + more + QStringLiteral("\n").repeated(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the breaks that let the box wrap a long word.
        EXPECT_EQ(MessageBoxText(c.text).remove(QChar(0x200B)), c.shown);
    }
    // A word longer than a line of the box may break anywhere; a file's path of a usual length stays as it is.
    const QString path =
        QStringLiteral("/home/modelleur/Documenten/Trevolo/Voorbeelden/fietsenstalling-relatiesoort.xml");
    EXPECT_EQ(MessageBoxText("Het bestand " + path + " bestaat al."), "Het bestand " + path + " bestaat al.");
    EXPECT_EQ(MessageBoxText("naam " + QString(100, u'x')), "naam " + QString(100, u'x'));
    // A word of 101 characters gets breaks; 100 does not, as with the path above.
    EXPECT_EQ(MessageBoxText("naam " + QString(101, u'x')), "naam " + QStringList(101, "x").join(QChar(0x200B)));
}

TEST(Helpers, HtmlEscape) {
    EXPECT_EQ(HtmlEscape(""), "");
    EXPECT_EQ(HtmlEscape("Adres"), "Adres");
    // Escapes all five markup characters, the single quote as &#39;, while PlainTextHint leaves
    // single quotes as they are.
    EXPECT_EQ(HtmlEscape(R"(<a href="x">'&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(Helpers, FileUrlToPath) {
    // The scheme matches in any case, escapes decode as UTF-8, plus becomes a blank, the host part
    // of a two-slash URL starts the path, and a broken escape is kept literally.
    const TextCase cases[] = {
        {"scheme in any case, escapes", "FILE:///home/Mijn%20map/a.xml", "/home/Mijn map/a.xml"},
        {"plus is a blank", "file:///tmp/a+b.html", "/tmp/a b.html"},
        {"UTF-8 escapes", "file:///tmp/caf%C3%A9.xml", QStringLiteral("/tmp/caf\u00e9.xml")},
        {"two slashes", "file://tmp/x_delete_on_completed.html", "tmp/x_delete_on_completed.html"},
        {"broken escape kept", "file:///tmp/100%.xml", "/tmp/100%.xml"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(FileUrlToPath(c.input), c.expected) << c.name;
    }
}

TEST(Helpers, NewUuidString) {
    static const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    const QString a = NewUuidString();
    // 36 characters: 32 lower-case hexadecimal digits and four hyphens; two calls must differ.
    EXPECT_EQ(a.size(), 36);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewUuidString());
}

TEST(Helpers, IsGuidString) {
    // Braces are required and either case is accepted, the reverse of MapIdToUuid, which keeps the
    // bare form and replaces the braced one.
    struct Case {
        QString text;
        bool expected;
    } cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
        {"{6f9619ff-8b86-d011-b42d-00c04fc964ff}", true},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", false},    // no braces
        {"{6f9619ff-8b86-d011-b42d-00c04fc964f }", false},  // a blank
        {"{6f9619f-f8b86-d011-b42d-00c04fc964ff}", false},  // hyphen shifted
        {"{6f9619ff-8b86-d011-b42d-00c04fc964fg}", false},  // not hexadecimal
        {"{6f9619ff-8b86-d011-b42d-00c04fc964ff}x", false}, // too long
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsGuidString(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(Helpers, IsValidUri) {
    // Surrounding white space is ignored and backslashes are accepted after a scheme. Of the
    // schemes tested, only urn, mailto and tel pass without //, and an empty remainder such as
    // "urn:" fails.
    struct Case {
        QString text;
        bool expected;
    } cases[] = {
        {"urn:uuid:6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"http://example.org/a/b", true},
        {"https://docs.geostandaarden.nl/mim/mim/#objecttype", true},
        {"  http://example.org \r\n", true},
        {"mailto:iemand@example.org", true},
        {"tel:+31201234567", true},
        {"HTTP:\\\\example.org\\x", true},
        {"naam", false},
        {"mim:naam", false}, // needs an authority
        {"http:/example.org", false},
        {"http://", false},
        {"http://exa mple.org", false},
        {":geen-schema", false},
        {"ht~tp://example.org", false},
        {"urn:", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUri(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(Helpers, SameInterfaceAndLists) {
    // Two null nodes are not the same interface. TSet ignores a duplicate Include and an Exclude
    // of an absent item.
    EXPECT_FALSE(SameInterface(DomNode(), DomNode()));
    TSet<QString> set;
    set.Include("Objecttype");
    set.Include("Objecttype");
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.Contains("Objecttype"));
    set.Exclude("Objecttype");
    set.Exclude("Domein");
    EXPECT_FALSE(set.Contains("Objecttype"));
}

TEST(Helpers, ReadModuleVersion) {
    int major = -1, minor = -1, release = -1, build = -1;
    // An empty path reads the running module's own marker; the version is pinned at 0.9.
    EXPECT_TRUE(ReadModuleVersion(QString(), major, minor, release, build));
    EXPECT_EQ(major, VersionMajor);
    EXPECT_EQ(QStringLiteral("%1.%2").arg(major).arg(minor), QStringLiteral("0.9"));

    // This test program carries the marker like the editor does.
    int m2 = 0, n2 = 0, r2 = 0, b2 = 0;
    EXPECT_TRUE(ReadModuleVersion(QStringLiteral("/proc/self/exe"), m2, n2, r2, b2));
    EXPECT_EQ(std::tie(m2, n2, r2, b2), std::tie(major, minor, release, build));

    // A module without version: all zero and false.
    major = minor = release = build = 7;
    // A module without a marker sets all four numbers to zero and returns false, as does a missing
    // file.
    EXPECT_FALSE(ReadModuleVersion(QStringLiteral("/bin/true"), major, minor, release, build));
    EXPECT_EQ(major + minor + release + build, 0);
    EXPECT_FALSE(ReadModuleVersion(QStringLiteral("/does/not/exist"), major, minor, release, build));
}

TEST(Helpers, CopyMissingFilesNeverOverwrites) {
    QTemporaryDir dir;
    const QString source = dir.filePath("bron");
    const QString target = dir.filePath("doel/Voorbeelden");
    QDir().mkpath(source + "/sub");
    test::WriteTextFile(source + "/a.xml", "a");
    test::WriteTextFile(source + "/sub/b.xml", "b");

    // Copies recursively and creates the target folder with its parents.
    CopyMissingFiles(source, target);
    EXPECT_EQ(test::ReadTextFile(target + "/a.xml"), "a");
    EXPECT_EQ(test::ReadTextFile(target + "/sub/b.xml"), "b");

    // The user changed a copy and removed another: a second run restores only what is missing.
    test::WriteTextFile(target + "/a.xml", "changed by the user");
    QFile::remove(target + "/sub/b.xml");
    CopyMissingFiles(source, target);
    EXPECT_EQ(test::ReadTextFile(target + "/a.xml"), "changed by the user");
    EXPECT_EQ(test::ReadTextFile(target + "/sub/b.xml"), "b");
}

TEST(Helpers, CopyMissingFilesReportsAFolderItCannotMake) {
    QTemporaryDir dir;
    test::WriteTextFile(dir.filePath("file"), "x");
    // A folder cannot be made below a regular file, which surfaces as EInOutError.
    EXPECT_THROW(CopyMissingFiles(dir.path(), dir.filePath("file/below-a-file")), EInOutError);
}

TEST(Constants, Tables) {
    EXPECT_TRUE(ProgramFolder().endsWith('/'));
    EXPECT_TRUE(QFileInfo(ProgramFolder()).isDir());
    // Six prefixes, and the map must be one-to-one: every namespace maps back to its own prefix.
    EXPECT_EQ(NamespacesByPrefix().size(), 6);
    EXPECT_EQ(NamespacesByPrefix().value("me"), "urn:x-trevolo:editor");
    EXPECT_EQ(NamespacesByPrefix().value("mim"), "http://www.geostandaarden.nl/mim/mim-core/1.2");
    for (const auto& [prefix, uri] : NamespacesByPrefix().asKeyValueRange()) {
        EXPECT_EQ(PrefixesByNamespace().value(uri), prefix);
    }
    // Plain XML kinds have no serialization format, leaving seven entries.
    EXPECT_FALSE(SerializationFormats().contains(mtXML));
    EXPECT_FALSE(SerializationFormats().contains(mtXMLorRDFXML));
    EXPECT_EQ(SerializationFormats().value(mtRDFJsonLd), "json-ld");
    EXPECT_EQ(SerializationFormats().size(), 7);
    // These image indexes are pinned to the numbers the image list expects.
    EXPECT_EQ(ElementImageIndexes().value("Codelijst"), 34);
    EXPECT_EQ(ElementImageIndexes().value("Objecttype"), 28);
    EXPECT_EQ(PrimitiveDatatypes.size(), 11);
    EXPECT_EQ(PrimitiveDatatypes.first(), "CharacterString");
    EXPECT_EQ(PrimitiveDatatypes.last(), "URI");
    EXPECT_EQ(AddinMenuName, "-&Valdrome SaaS (Quorvant)");
}

} // namespace

namespace {

TEST(Helpers, WriteUserFileReplacesOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("model.xml");
    WriteUserFile(path, QStringLiteral("<a>é</a>"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Written as UTF-8 with a byte-order mark: é becomes C3 A9 after EF BB BF.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF<a>\xC3\xA9</a>"));
    file.close();

    // A target that can't be written: the error names the file and nothing is left behind.
    const QString blocked = dir.filePath("geen-map/model.xml");
    try {
        WriteUserFile(blocked, QStringLiteral("x"));
        FAIL() << "expected EInOutError";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains("geen-map")) << error.what();
    }
    // After the failure only the first file remains, so no partial or temporary file is left in
    // the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"model.xml"});
}

} // namespace
