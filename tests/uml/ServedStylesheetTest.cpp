// A diagram stylesheet fetched from the server runs on the Java side with the model as its only input: whatever it
// asks for, it reads no local file, fetches nothing, learns nothing of the environment and writes no file, and what it
// asked for is refused with a Dutch sentence.

#include "Diagram.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"
#include "RecordingDialogs.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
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
QByteArray HostileStylesheet(const QString& top, const QString& body) {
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

class ServedStylesheet : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteTextFile(dir.filePath("geheim.xml"), "<geheim>" + Secret + "</geheim>");
        test::WriteTextFile(dir.filePath("geheim.txt"), Secret);
        test::WriteTextFile(dir.filePath("geheim.json"), "{\"g\": \"" + Secret + "\"}");
        test::WriteTextFile(dir.filePath("geheim.xq"),
                            "module namespace g = \"urn:x-geheim\"; declare variable $g:v := \"" + Secret + "\";");
        // What PlantUML would draw of it: a class named after the secret.
        test::WriteTextFile(dir.filePath("geheim.puml"), "class " + PumlSecret);
        server.setAnswer("/geheim.xml", "<geheim>" + Secret.toUtf8() + "</geheim>");
        server.setAnswer("/geheim.txt", Secret.toUtf8());
        server.setAnswer("/geheim.puml", "class " + PumlSecret.toUtf8());
        for (const auto& [name, path] : ResourcePaths()) {
            server.setAnswer("/Trevolo/resources/" + path, GetResourceText(name).toUtf8());
        }
    }
    void TearDown() override { ResetResourceState(); }

    QString fileUrl(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }
    // Serves the diagram stylesheet of `top` and `body` and fetches the server's documents as the program does at
    // start-up; what the server has been asked so far.
    QList<QString> serve(const QString& top, const QString& body) {
        ResetResourceState();
        server.setAnswer("/Trevolo/resources/xsl/mim-to-puml.xsl", HostileStylesheet(top, body));
        EXPECT_TRUE(DownloadResources());
        return server.requests();
    }
    // The diagram text of the served stylesheet, as the UML view makes it. The facade compiles a stylesheet once per
    // key and process, so each case gives a key of its own.
    QString diagramText(const QString& key) {
        return GetJavaAPI().Transform(1, model, GetResourceText(QStringLiteral("XSLT_MIM_TO_PUML")), nullptr, nullptr,
                                      nullptr, QStringLiteral("served ") + key);
    }
    static QString refusal(const QString& asked) {
        return QStringLiteral("De transformatie vraagt om iets buiten het model (%1); dat staat het programma om "
                              "veiligheidsredenen niet toe.")
            .arg(asked);
    }

    // The secret as PlantUML would draw it, as the name of a class.
    const QString PumlSecret = QStringLiteral("GEHEIM7311");
    test::TemporaryHome home;
    QTemporaryDir dir;
    const QString written = dir.filePath("geschreven.txt");
    ServerThread server;
    ScopedEnv env{"TREVOLO_SERVER_URL", server.baseUrl().toUtf8()};
    const QString httpUrl = server.baseUrl() + "/geheim.xml";
    const QString httpText = server.baseUrl() + "/geheim.txt";
    const QString model =
        MakeSaveStructure(test::OpenModelText(test::ReadTextFile(test::FixturePath("uml/single-package.xml"))));
    test::RecordingDialogs dialogs;
};

TEST_F(ServedStylesheet, ReachesNothingOutsideTheModel) {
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
        {"xsl:evaluate of doc()",
         {},
         QStringLiteral("<xsl:evaluate xpath=\"'doc(&quot;%1&quot;)'\"/>").arg(fileUrl("geheim.xml")),
         Refused,
         "xsl:evaluate"},
        {"xsl:evaluate of environment-variable()",
         {},
         QStringLiteral("<xsl:evaluate xpath=\"'environment-variable(&quot;HOME&quot;)'\"/>"),
         Refused,
         "xsl:evaluate"},
        {"load-xquery-module()",
         {},
         QStringLiteral("<xsl:value-of select=\"load-xquery-module('urn:x-geheim', map{'location-hints': '%1'})\"/>")
             .arg(fileUrl("geheim.xq")),
         Refused,
         "load-xquery-module()"},
        {"a Java method",
         {},
         QStringLiteral("<xsl:value-of xmlns:sys='java:java.lang.System' select=\"sys:getProperty('user.home')\"/>"),
         Refused,
         "Q{java:java.lang.System}getProperty()"},
        {"system-property() of Java",
         {},
         QStringLiteral("<xsl:value-of select=\"concat('[', system-property('user.home'), '][', "
                        "system-property('java.class.path'), ']')\"/>"),
         Hidden,
         "[][]"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QString> fetched = serve(c.top, c.body);
        dialogs.entries.clear();

        const QString output = diagramText(c.name);

        EXPECT_EQ(server.requests(), fetched) << "nothing is fetched";
        EXPECT_FALSE(QFileInfo::exists(written)) << "nothing is written";
        EXPECT_FALSE(output.contains(Secret)) << output.toStdString();
        if (c.outcome == Refused) {
            // Dutch, naming only what the stylesheet itself wrote: no Java class, nothing it would have read.
            EXPECT_EQ(output, "");
            EXPECT_EQ(dialogs.texts(), QStringList{refusal(c.expected)});
        } else {
            EXPECT_EQ(output, c.expected);
            EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join('\n').toStdString();
        }
    }
}

// The served stylesheet writes PlantUML text, which can ask PlantUML in turn to read a file, fetch an address or read
// the environment. The diagram is refused instead, with the same sentence, whether drawn at once, while the window
// answers (which reports the sentence for the window to show) or as an exported picture.
TEST_F(ServedStylesheet, ReachesNothingThroughTheDiagram) {
    const QString image = dir.filePath("geheim.png");
    QFile png(image);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    png.close();
    const struct {
        const char* name;
        QString puml;
        QString asked;
    } cases[] = {
        {"!include of a local file", "!include " + dir.filePath("geheim.puml"),
         "!include " + dir.filePath("geheim.puml")},
        {"!include of a network address", "!include " + server.baseUrl() + "/geheim.puml",
         "!include " + server.baseUrl() + "/geheim.puml"},
        {"!includeurl", "  !includeurl " + server.baseUrl() + "/geheim.puml",
         "!includeurl " + server.baseUrl() + "/geheim.puml"},
        {"%getenv()", "class \"%getenv(\"HOME\")\"", "%getenv()"},
        {"an image file", "class A\nnote right of A : <img:" + image + ">", "<img:" + image + ">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = "@startuml\n" + c.puml + "\n@enduml";
        const QList<QString> fetched =
            serve({}, QStringLiteral("<xsl:text>%1&#10;</xsl:text>").arg(text.toHtmlEscaped()));
        const QString puml = diagramText(c.name);
        ASSERT_EQ(puml, text + u'\n');
        dialogs.entries.clear();

        EXPECT_EQ(GetJavaAPI().ConvertPUMLToSVG(puml), "");
        TDiagramDrawing drawing;
        QStringList drawn;
        QObject::connect(&drawing, &TDiagramDrawing::Drawn, [&](const QString& svg) { drawn.append(svg); });
        QObject::connect(&drawing, &TDiagramDrawing::Failed, [&](const QString& message) { drawn.append(message); });
        drawing.Start(puml);
        QDeadlineTimer deadline(60000);
        while (drawn.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_EQ(drawn, QStringList{refusal(c.asked)});
        EXPECT_TRUE(GetJavaAPI().RenderPUML(puml, QStringLiteral("PNG")).isEmpty());

        EXPECT_EQ(server.requests(), fetched) << "nothing is fetched";
        EXPECT_EQ(dialogs.texts(), QStringList(2, refusal(c.asked)));
    }
}

} // namespace
