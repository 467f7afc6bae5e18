/*
 * Tests for the store of twenty named documents. It fetches copies of those documents from the
 * server named in TREVOLO_SERVER_URL and falls back to the embedded documents for any copy it does
 * not get. It decides which server URLs may be used and asks that server whether this program
 * version is still supported. Served copies are requested at /Trevolo/resources/ plus each
 * document's path, and the version at /Trevolo/config/version.txt. Each test starts and ends with
 * reset resource state and runs under a temporary home.
 */
#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace trevolo;
using trevolo::test::ScopedEnv;
using trevolo::test::TestHttpServer;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps copies downloaded by one test from being served to the next.
    void SetUp() override { ResetResourceState(); }
    void TearDown() override { ResetResourceState(); }

    // Answers every document with a well-formed text that names it.
    static void serveAll(TestHttpServer& server) {
        // Each body names its own document, so a test can tell a server copy from the embedded one
        // by its text.
        for (const auto& [name, path] : ResourcePaths()) {
            server.setAnswer("/Trevolo/resources/" + path, 200, "<server name=\"" + name.toUtf8() + "\"/>");
        }
    }

    test::TemporaryHome home; // the server setting must not come from the developer's own settings
};

// Twenty name and path pairs in a fixed order. The names are unique, because the set also holds
// twenty, and every path is editor.html or lies under xsl/ or xml/.
TEST_F(ResourcesTest, TheTwentyDocuments) {
    const auto& paths = ResourcePaths();
    ASSERT_EQ(paths.size(), 20);
    EXPECT_EQ(paths.first().first, "HTML_EDITOR");
    EXPECT_EQ(paths.first().second, "editor.html");
    EXPECT_EQ(paths.last().first, "XML_MODEL_DEF_RDF_DOC");
    EXPECT_EQ(ResourcePath("XSLT_TO_SAVE_STRUCTURE"), "xsl/to-save-structure.xsl");
    QSet<QString> names;
    for (const auto& [name, path] : paths) {
        names.insert(name);
        EXPECT_TRUE(path == "editor.html" || path.startsWith("xsl/") || path.startsWith("xml/")) << path.toStdString();
    }
    EXPECT_EQ(names.size(), 20);
}

// An unknown name throws EResourceNotFound, and its message carries the name asked for.
TEST_F(ResourcesTest, UnknownOrNotEmbeddedNameRaisesNotFound) {
    try {
        GetResourceText("XSLT_BESTAAT_NIET");
        FAIL() << "expected EResourceNotFound";
    } catch (const EResourceNotFound& error) {
        EXPECT_TRUE(error.message().contains("XSLT_BESTAAT_NIET"));
    }
}

// With an empty URL nothing is requested and the download counts as a success.
TEST_F(ResourcesTest, WithoutServerNothingIsFetchedAndEveryVersionIsSupported) {
    ScopedEnv env("TREVOLO_SERVER_URL", "");
    EXPECT_TRUE(DownloadResources());
    EXPECT_TRUE(DownloadedResources().isEmpty());
    EXPECT_TRUE(IsVersionSupported());
}

// The trailing slash in the URL still leads to the twenty paths under /Trevolo/resources/, one
// request each.
TEST_F(ResourcesTest, AllTwentyFetchedArePreferred) {
    TestHttpServer server;
    serveAll(server);
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8() + "/");
    EXPECT_TRUE(DownloadResources());
    EXPECT_EQ(server.requests().size(), 20);
    EXPECT_EQ(DownloadedResources().size(), 20);
    EXPECT_EQ(GetResourceText("XSLT_UNINDENT"), "<server name=\"XSLT_UNINDENT\"/>");

    // After registration the relative path "../xml/..." maps to the served text of
    // XML_MODEL_DEF_RDF_DOC.
    RegisterExternalDocuments();
    EXPECT_EQ(ExternalDocuments().value("../xml/mim-modeldefinitie-rdf-1.2.xml"),
              "<server name=\"XML_MODEL_DEF_RDF_DOC\"/>");
}

TEST_F(ResourcesTest, OneMissingDocumentFallsBackAndTheOthersComeFromTheServer) {
    TestHttpServer server;
    serveAll(server);
    // A 404 for one document makes the whole download report false. The other nineteen copies are
    // kept, and the missing one falls back to its embedded text.
    server.setAnswer("/Trevolo/resources/xsl/unindent.xsl", 404, "");
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    EXPECT_FALSE(DownloadResources());
    EXPECT_EQ(server.requests().size(), 20) << "a status answer does not stop the walk";
    EXPECT_EQ(DownloadedResources().size(), 19);
    EXPECT_FALSE(DownloadedResources().contains("XSLT_UNINDENT"));
    EXPECT_EQ(GetResourceText("XSLT_TO_SAVE_STRUCTURE"), "<server name=\"XSLT_TO_SAVE_STRUCTURE\"/>");
}

// Copies of XML documents that are not well-formed are dropped. editor.html is kept although it is
// not XML.
TEST_F(ResourcesTest, ACopyThatIsNotWellFormedIsNotUsed) {
    TestHttpServer server;
    serveAll(server);
    server.setAnswer("/Trevolo/resources/xml/metamodel_1.2.xml", 200, "<metamodel><kapot></metamodel>");
    server.setAnswer("/Trevolo/resources/editor.html", 200, "<html><body>not XML, and needs not be</html>");
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    EXPECT_FALSE(DownloadResources());
    EXPECT_FALSE(DownloadedResources().contains("XML_META_MODEL_DOC"));
    EXPECT_TRUE(DownloadedResources().contains("HTML_EDITOR"));
}

// A refused connection ends the walk: nothing is kept, and the version still counts as supported.
TEST_F(ResourcesTest, RefusedConnectionStopsTheWalkAfterOneRequest) {
    ScopedEnv env("TREVOLO_SERVER_URL", QStringLiteral("http://127.0.0.1:%1").arg(test::RefusingPort()).toUtf8());
    EXPECT_FALSE(DownloadResources());
    EXPECT_TRUE(DownloadedResources().isEmpty());
    EXPECT_TRUE(IsVersionSupported());
}

TEST_F(ResourcesTest, AServerThatNeverAnswersTimesOutInsteadOfHanging) {
    TestHttpServer server;
    // A silent server accepts the request but never answers, so only a client-side time-out can
    // end the download.
    server.setSilent(true);
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    EXPECT_FALSE(DownloadResources());
    EXPECT_EQ(server.requests().size(), 1) << "a time-out is a client error: the walk stops";
    EXPECT_TRUE(IsVersionSupported());
}

// https is accepted for any host, whatever the case of the scheme. Plain http is accepted only for
// loopback hosts, and every other scheme, a missing scheme or an empty URL is refused.
TEST_F(ResourcesTest, CopiesComeOverHttpsOrFromThisMachineOnly) {
    const struct {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://resources.example.org", true},
        {"HTTPS://resources.example.org:8443/pad", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://[::1]:8080", true},
        {"http://resources.example.org", false},
        {"http://192.168.1.10", false},
        {"ftp://resources.example.org", false},
        {"file:///etc", false},
        {"resources.example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTrustedServerUrl(QUrl(QString::fromUtf8(c.url))), c.trusted) << c.url;
    }
    // Nothing is asked of a server named over plain HTTP elsewhere: the embedded documents stay, and that counts as
    // copies not fetched.
    ScopedEnv env("TREVOLO_SERVER_URL", "http://resources.example.invalid");
    // An untrusted URL causes no request at all, yet the download reports false.
    EXPECT_FALSE(DownloadResources());
    EXPECT_TRUE(DownloadedResources().isEmpty());
    EXPECT_TRUE(IsVersionSupported());
}

// A stylesheet from the server reads no local file into the editor.
TEST_F(ResourcesTest, AServedStylesheetReadsNoLocalFile) {
    // The served stylesheet copies a local file through document(). The test passes if the
    // transform throws, or if its output lacks the marker text.
    QTemporaryDir dir;
    const QString secret = dir.filePath("geheim.xml");
    test::WriteTextFile(secret, "<geheim>GEHEIM-7311</geheim>");
    TestHttpServer server;
    serveAll(server);
    server.setAnswer("/Trevolo/resources/xsl/xhtml-to-html.xsl", 200,
                     QStringLiteral("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                    "<xsl:template match='/'><xsl:copy-of select=\"document('%1')\"/>"
                                    "</xsl:template></xsl:stylesheet>")
                         .arg(QUrl::fromLocalFile(secret).toString())
                         .toUtf8());
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    // The served stylesheet is well-formed, so it replaces the embedded XSLT_XHTML_TO_HTML.
    EXPECT_TRUE(DownloadResources());
    const XslTemplate served = LoadXslTemplateFromResource("XSLT_XHTML_TO_HTML");
    QString result;
    try {
        result = ApplyXslTemplateToString(
            served,
            LoadDocumentFromString("<mim:definitie xmlns:mim='" + ns::Mim + "'>tekst</mim:definitie>").asNode());
    } catch (const ETrevoloError&) {
        // Refused: nothing was read.
    }
    EXPECT_FALSE(result.contains("GEHEIM-7311")) << result.toStdString();
}

TEST_F(ResourcesTest, VersionCheck) {
    // Versions compare major number first, then minor, as integers. 0.10 has minor 10, which is
    // above 9, so it is unsupported, while 0.09 has minor 9, which equals 0.9. Bodies that cannot
    // be read as a version, and answers other than 200, count as supported.
    ASSERT_EQ(QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor), "0.9");
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool supported;
    } cases[] = {
        {"equal", 200, "0.9", true},
        {"lower", 200, "0.8", true},
        {"higher major", 200, "1.0", false},
        {"equal with a line break", 200, "0.9\n", true},
        {"0.10 is above 0.9", 200, "0.10", false},
        {"0.09 is 0.9", 200, "0.09", true},
        {"not a version", 200, "onbekend", true},
        {"empty", 200, "", true},
        {"server error", 500, "1.0", true},
        {"not found", 404, "1.0", true},
    };
    for (const Case& c : cases) {
        // A fresh server for each case, so the request list holds only that case's single request.
        TestHttpServer server;
        server.setAnswer("/Trevolo/config/version.txt", c.status, c.body);
        ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
        EXPECT_EQ(IsVersionSupported(), c.supported) << c.name;
        EXPECT_EQ(server.requests(), QList<QString>{"/Trevolo/config/version.txt"}) << c.name;
    }
}

} // namespace
