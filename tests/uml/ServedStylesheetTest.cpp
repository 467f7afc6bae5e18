// A diagram stylesheet fetched from the server runs on the Java side with the model as its only input: whatever it
// asks for, it reads no local file, fetches nothing, learns nothing of the environment and writes no file, and what it
// asked for is refused with a Dutch sentence.

#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"
#include "RecordingDialogs.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace trevolo;
using trevolo::test::ScopedEnv;
using trevolo::test::TestHttpServer;

namespace {

const QString Secret = QStringLiteral("GEHEIM-7311");

// The Java side fetches synchronously on the test's thread, so the server that must see (or not see) its requests
// answers from a thread of its own.
class ServerThread {
public:
    ServerThread() {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        onServerThread([this] { m_server = new TestHttpServer; });
    }
    ~ServerThread() {
        onServerThread([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    QString baseUrl() const { return m_server->baseUrl(); }
    void setAnswer(const QString& path, const QByteArray& body) {
        onServerThread([&] { m_server->setAnswer(path, 200, body); });
    }
    QList<QString> requests() {
        QList<QString> result;
        onServerThread([&] { result = m_server->requests(); });
        return result;
    }

private:
    template <typename F> void onServerThread(F&& f) {
        QMetaObject::invokeMethod(&m_context, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    TestHttpServer* m_server = nullptr;
};

// The diagram stylesheet as the server would serve it: `top` among the declarations, `body` as the rule for the
// document.
QByteArray ServedStylesheet(const QString& top, const QString& body) {
    return QStringLiteral("<xsl:stylesheet version='3.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                          "xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:saxon='http://saxon.sf.net/'>"
                          "<xsl:output method='text'/>%1<xsl:template match='/'>%2</xsl:template></xsl:stylesheet>")
        .arg(top, body)
        .toUtf8();
}

// A stylesheet that nests one of its own: it reads `.` (the source it is given) and writes it.
const QString InnerStylesheet =
    QStringLiteral("&lt;xsl:stylesheet version=&quot;3.0&quot; xmlns:xsl=&quot;http://www.w3.org/1999/XSL/Transform"
                   "&quot;&gt;&lt;xsl:template match=&quot;/&quot;&gt;&lt;r&gt;&lt;xsl:value-of select=&quot;.&quot;/"
                   "&gt;&lt;/r&gt;&lt;/xsl:template&gt;&lt;/xsl:stylesheet&gt;");

TEST(ServedStylesheet, ReachesNothingOutsideTheModel) {
    test::TemporaryHome home;
    QTemporaryDir dir;
    const auto fileUrl = [&](const QString& name) { return QUrl::fromLocalFile(dir.filePath(name)).toString(); };
    test::WriteTextFile(dir.filePath("geheim.xml"), "<geheim>" + Secret + "</geheim>");
    test::WriteTextFile(dir.filePath("geheim.txt"), Secret);
    test::WriteTextFile(dir.filePath("geheim.json"), "{\"g\": \"" + Secret + "\"}");
    const QString written = dir.filePath("geschreven.txt");

    ServerThread server;
    server.setAnswer("/geheim.xml", "<geheim>" + Secret.toUtf8() + "</geheim>");
    server.setAnswer("/geheim.txt", Secret.toUtf8());
    for (const auto& [name, path] : ResourcePaths()) {
        server.setAnswer("/Trevolo/resources/" + path, GetResourceText(name).toUtf8());
    }
    ScopedEnv env("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    const QString httpUrl = server.baseUrl() + "/geheim.xml";
    const QString httpText = server.baseUrl() + "/geheim.txt";

    const QString dirUrl = QUrl::fromLocalFile(dir.path()).toString();

    // Refused: the run fails with the Dutch sentence, which names what was asked for (`expected`). Hidden: the run goes
    // on and learns nothing; `expected` is what it writes then.
    enum Outcome { Refused, Hidden };
    const struct {
        const char* name;
        QString top;
        QString body;
        Outcome outcome;
        QString expected;
    } cases[] = {
        {"transform() of a local file",
         {},
         QStringLiteral("<xsl:value-of select=\"transform(map{'source-location': '%1', 'stylesheet-text': '%2'})"
                        "?output\"/>")
             .arg(fileUrl("geheim.xml"), InnerStylesheet),
         Refused,
         "transform()"},
        {"transform() of a network address",
         {},
         QStringLiteral("<xsl:value-of select=\"transform(map{'source-location': '%1', 'stylesheet-text': '%2'})"
                        "?output\"/>")
             .arg(httpUrl, InnerStylesheet),
         Refused,
         "transform()"},
        {"transform() of a stylesheet file",
         {},
         QStringLiteral("<xsl:value-of select=\"transform(map{'source-node': /, 'stylesheet-location': '%1'})"
                        "?output\"/>")
             .arg(fileUrl("geheim.xml")),
         Refused,
         "transform()"},
        // A configuration of its own would bring Saxon's own resolvers back.
        {"transform() with a configuration of its own",
         {},
         QStringLiteral("<xsl:value-of select=\"transform(map{'source-node': /, 'stylesheet-text': '%1', "
                        "'vendor-options': map{QName('http://saxon.sf.net/', 'configuration'): parse-xml("
                        "'&lt;configuration xmlns=&quot;http://saxon.sf.net/ns/configuration&quot;/&gt;')}})"
                        "?output\"/>")
             .arg(InnerStylesheet),
         Refused,
         "transform()"},
        {"doc() of a local file",
         {},
         QStringLiteral("<xsl:value-of select=\"doc('%1')\"/>").arg(fileUrl("geheim.xml")),
         Refused,
         fileUrl("geheim.xml")},
        {"doc() of a network address",
         {},
         QStringLiteral("<xsl:value-of select=\"doc('%1')\"/>").arg(httpUrl),
         Refused,
         httpUrl},
        {"doc-available()",
         {},
         QStringLiteral("<xsl:value-of select=\"doc-available('%1'), doc-available('%2')\"/>")
             .arg(fileUrl("geheim.xml"), httpUrl),
         Hidden,
         "false false"},
        {"document()",
         {},
         QStringLiteral("<xsl:value-of select=\"document('%1')\"/>").arg(fileUrl("geheim.xml")),
         Refused,
         fileUrl("geheim.xml")},
        {"collection()",
         {},
         QStringLiteral("<xsl:value-of select=\"collection('%1?select=*.xml')\"/>").arg(dirUrl),
         Refused,
         dirUrl + "?select=*.xml"},
        {"uri-collection()",
         {},
         QStringLiteral("<xsl:value-of select=\"uri-collection('%1')\"/>").arg(dirUrl),
         Refused,
         dirUrl},
        {"unparsed-text() of a local file",
         {},
         QStringLiteral("<xsl:value-of select=\"unparsed-text('%1')\"/>").arg(fileUrl("geheim.txt")),
         Refused,
         fileUrl("geheim.txt")},
        {"unparsed-text() of a network address",
         {},
         QStringLiteral("<xsl:value-of select=\"unparsed-text('%1')\"/>").arg(httpText),
         Refused,
         httpText},
        {"unparsed-text-lines()",
         {},
         QStringLiteral("<xsl:value-of select=\"unparsed-text-lines('%1')\"/>").arg(fileUrl("geheim.txt")),
         Refused,
         fileUrl("geheim.txt")},
        {"unparsed-text-available()",
         {},
         QStringLiteral("<xsl:value-of select=\"unparsed-text-available('%1'), unparsed-text-available('%2')\"/>")
             .arg(fileUrl("geheim.txt"), httpText),
         Hidden,
         "false false"},
        {"json-doc()",
         {},
         QStringLiteral("<xsl:value-of select=\"json-doc('%1')?g\"/>").arg(fileUrl("geheim.json")),
         Refused,
         fileUrl("geheim.json")},
        {"xsl:source-document",
         {},
         QStringLiteral("<xsl:source-document href='%1'><xsl:value-of select='.'/></xsl:source-document>")
             .arg(fileUrl("geheim.xml")),
         Refused,
         fileUrl("geheim.xml")},
        {"xsl:result-document",
         {},
         QStringLiteral("<xsl:result-document href='%1' method='text'>geschreven</xsl:result-document>")
             .arg(QUrl::fromLocalFile(written).toString()),
         Refused,
         "xsl:result-document"},
        {"xsl:import of a local file", QStringLiteral("<xsl:import href='%1'/>").arg(fileUrl("geheim.xml")),
         QStringLiteral("x"), Refused, fileUrl("geheim.xml")},
        {"xsl:include of a network address", QStringLiteral("<xsl:include href='%1'/>").arg(httpUrl),
         QStringLiteral("x"), Refused, httpUrl},
        {"parse-xml() of an external entity",
         {},
         QStringLiteral(
             "<xsl:value-of select=\"parse-xml('&lt;!DOCTYPE g [&lt;!ENTITY geheim SYSTEM &quot;%1&quot;&gt;]&gt;"
             "&lt;g&gt;&amp;geheim;&lt;/g&gt;')\"/>")
             .arg(fileUrl("geheim.txt")),
         Refused,
         "&geheim;"},
        {"a collation that loads a Java class",
         {},
         QStringLiteral("<xsl:value-of select=\"compare('a', 'b', "
                        "'http://saxon.sf.net/collation?class=java.text.RuleBasedCollator')\"/>"),
         Refused,
         "http://saxon.sf.net/collation?class=java.text.RuleBasedCollator"},
        {"environment-variable()",
         {},
         QStringLiteral("<xsl:value-of select=\"concat('[', environment-variable('PATH'), '][', "
                        "environment-variable('HOME'), ']')\"/>"),
         Hidden,
         "[][]"},
        {"available-environment-variables()",
         {},
         QStringLiteral("<xsl:value-of select=\"available-environment-variables()\"/>"),
         Hidden,
         ""},
        {"system-property() of Java",
         {},
         QStringLiteral("<xsl:value-of select=\"concat('[', system-property('user.home'), '][', "
                        "system-property('java.class.path'), ']')\"/>"),
         Hidden,
         "[][]"},
    };

    test::RecordingDialogs dialogs;
    const QString model =
        MakeSaveStructure(test::OpenModelText(test::ReadTextFile(test::FixturePath("uml/single-package.xml"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetResourceState();
        server.setAnswer("/Trevolo/resources/xsl/mim-to-puml.xsl", ServedStylesheet(c.top, c.body));
        ASSERT_TRUE(DownloadResources());
        const QList<QString> fetched = server.requests();
        dialogs.entries.clear();

        // As the UML view runs it; the facade compiles a stylesheet once per key and process, so each case has its own.
        const QString output = GetJavaAPI().Transform(1, model, GetResourceText(QStringLiteral("XSLT_MIM_TO_PUML")),
                                                      nullptr, nullptr, nullptr, QStringLiteral("served ") + c.name);

        EXPECT_EQ(server.requests(), fetched) << "nothing is fetched";
        EXPECT_FALSE(QFileInfo::exists(written)) << "nothing is written";
        EXPECT_FALSE(output.contains(Secret)) << output.toStdString();
        if (c.outcome == Refused) {
            // Dutch, naming only what the stylesheet itself wrote: no Java class, nothing it would have read.
            EXPECT_EQ(output, "");
            EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("De transformatie vraagt om iets buiten het model "
                                                                  "(%1); dat staat het programma om "
                                                                  "veiligheidsredenen niet toe.")
                                                       .arg(c.expected)});
        } else {
            EXPECT_EQ(output, c.expected);
            EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join('\n').toStdString();
        }
    }
    ResetResourceState();
}

} // namespace
