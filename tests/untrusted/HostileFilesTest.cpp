// Model files come from anywhere. Every read road of the program gets hostile files: nothing outside the file is
// read (a server on 127.0.0.1 that never answers sees no request), time and memory stay bounded (the road runs in a
// child process under prlimit), the modeller gets a clear message, and the target file stays as it was.
// Beside them: what the program writes is read by independent RDF and JSON clients, and every write follows the
// same rule.

#include "Helpers.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace trevolo;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

const QByteArray Untouched = "ONAANGEROERD";
const QString Secret = QStringLiteral("GEHEIM-7311");

struct PipeRun {
    int exitCode = -1;
    bool finished = false;
    QString errors;
};

// Runs modelpipe in a child process with its CPU time and (outside the sanitizer, which needs a vast address space)
// its address space bounded, while this thread serves the test server. A child that does not end in time is killed.
PipeRun modelpipe(const QStringList& arguments) {
    QStringList limits{QStringLiteral("--cpu=120")};
    if (!UnderAddressSanitizer) {
        // Room for the Java virtual machine's reservations; far below what an entity bomb would take.
        limits.append(QStringLiteral("--as=%1").arg(qint64(8) << 30));
    }
    QProcess process;
    process.start(QStringLiteral("prlimit"),
                  limits + QStringList{QStringLiteral("--"), test::ModelpipePath()} + arguments);
    PipeRun run;
    QElapsedTimer clock;
    clock.start();
    // The process may also end while the events are served; its state tells, not what the wait returned.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 180000) {
        process.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    run.finished = process.state() == QProcess::NotRunning;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A host that accepts and never answers: a client that asks it anything hangs until the bound above.
        server.setSilent(true);
        test::WriteTextFile(dir.filePath("secret.txt"), Secret);
        test::WriteTextFile(dir.filePath("context.jsonld"),
                            R"({"@context": {"naam": "http://modellen.mim-standaard.nl/def/mim#naam"}})");
    }

    // The fixture with the folder and the server filled in.
    QString prepared(const QString& name) {
        QString text = test::ReadTextFile(test::FixturePath(QStringLiteral("hostile/") + name));
        text.replace(QStringLiteral("@DIR@"), dir.path());
        text.replace(QStringLiteral("@SERVER@"), server.baseUrl());
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Bytes as they are: some fixtures hold bytes that are no UTF-8 on purpose.
        file.write(name.startsWith(QStringLiteral("latin1"))
                       ? test::ReadBytes(test::FixturePath(QStringLiteral("hostile/") + name))
                       : text.toUtf8());
        return path;
    }

    QString generated(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    test::TestHttpServer server;
};

// A small model with a DOCTYPE whose entity `e` is 100 000 characters, used 3 000 times: 300 MB once expanded.
QByteArray quadratic(const QString& fixture) {
    QString text = test::ReadTextFile(test::FixturePath(QStringLiteral("hostile/") + fixture));
    text.replace(QRegularExpression(QStringLiteral("<!ENTITY xxe SYSTEM \"[^\"]*\">")),
                 QStringLiteral("<!ENTITY e \"%1\">").arg(QString(100000, u'x')));
    text.replace(QStringLiteral("Winkel &xxe;"), QStringLiteral("&e;").repeated(3000));
    return text.toUtf8();
}

struct Case {
    QString input;     // a fixture of tests/fixtures/hostile, or a file the test makes
    QString format;    // as modelpipe import takes it
    QString message;   // part of the message of a refusal; empty: the file opens
    QString naam = {}; // the name of the model that opened
};

TEST_F(HostileFiles, EveryReadRoadStaysInsideTheFile) {
    const QString deepXml = generated(
        "deep.rdf", "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:a=\"urn:a#\">" +
                        QByteArray("<a:a>").repeated(50000) + QByteArray("</a:a>").repeated(50000) + "</rdf:RDF>");
    const QString deepJson =
        generated("deep.jsonld", QByteArray("[").repeated(100000) + QByteArray("]").repeated(100000));
    const QString deepTurtle = generated("deep.ttl", "<urn:a> <urn:p> " + QByteArray("(").repeated(200000) + " 1 " +
                                                         QByteArray(")").repeated(200000) + " .\n");

    // Files with a byte-order mark, as this program wrote them before, still open.
    const QString bomTurtle =
        generated("bom.ttl", "\xEF\xBB\xBF@prefix mim: <http://modellen.mim-standaard.nl/def/mim#> .\n"
                             "<urn:uuid:6f1c3c64-5b0e-4d8e-9a47-0c1f2b3a4d01> a mim:Informatiemodel;\n"
                             "  mim:naam \"Winkel\";\n"
                             "  mim:relatiemodelleringstype mim:RelatiesoortLeidend .\n");
    QByteArray jsonld = test::ReadBytes(test::FixturePath("hostile/latin1.jsonld"));
    jsonld.replace("caf\xE9", "Winkel");
    const QString bomJsonLd = generated("bom.jsonld", "\xEF\xBB\xBF" + jsonld);

    const QString external = QStringLiteral("Het bestand verwijst naar iets buiten het bestand (een externe entiteit, "
                                            "DTD of JSON-LD-context), dat om veiligheidsredenen niet wordt gelezen");
    const QString externalXml = QStringLiteral("verwijst naar een externe bron");
    const QString expansion = QStringLiteral("entiteiten die uitgevouwen te groot worden");
    const QString loop = QStringLiteral("het document bevat entiteiten die uitgevouwen te groot worden");
    const QString nesting = QStringLiteral("Het bestand is te diep genest om in te lezen");
    const QString notUtf8 = QStringLiteral("regel 4 bevat tekens die geen UTF-8 zijn");

    const Case cases[] = {
        // External entities, DTDs and XInclude on every XML road: Saxon, Rio and libxml2.
        {prepared("xxe-file.rdf"), "rdf-xml", external + " (regel 6)."},
        {prepared("xxe-http.rdf"), "rdf-xml", external + " (regel 6)."},
        {prepared("xxe-parameter.rdf"), "rdf-xml", "", "Winkel"},
        {prepared("external-dtd.rdf"), "rdf-xml", "", "Winkel"},
        {prepared("xxe-file.trix"), "trix", external + " (regel 13)."},
        {prepared("xxe-file.mim11.xml"), "mim11", externalXml},
        {prepared("xxe-http.mim11.xml"), "mim11", externalXml},
        {prepared("external-dtd.mim11.xml"), "mim11", "", "Winkel"},
        {prepared("xinclude.mim11.xml"), "mim11", "", "Winkel"},
        {prepared("xxe-file.xml"), "xml", externalXml},
        // An entity that only the external DTD, which is never read, declares: refused, never an empty name.
        {prepared("external-dtd-entity.xml"), "xml", externalXml + " (de entiteit &winkel; uit een externe DTD)"},
        {prepared("external-dtd-entity.mim11.xml"), "mim11",
         externalXml + " (de entiteit &winkel; uit een externe DTD)"},
        {prepared("external-dtd-entity.rdf"), "rdf-xml", external + " (regel 6)."},
        // Internal entities are the document's own text.
        {prepared("internal-entity.xml"), "xml", "", "Fiets en winkel"},
        // Entity bombs.
        {prepared("billion-laughs.rdf"), "rdf-xml", expansion},
        {prepared("billion-laughs.mim11.xml"), "mim11", loop},
        {prepared("billion-laughs.xml"), "xml", loop},
        {generated("quadratic.rdf", quadratic("xxe-file.rdf")), "rdf-xml", expansion},
        {generated("quadratic.mim11.xml", quadratic("xxe-file.mim11.xml")), "mim11", loop},
        {generated("quadratic.xml", quadratic("xxe-file.xml")), "xml", loop},
        // JSON-LD contexts from elsewhere.
        {prepared("remote-context.jsonld"), "json-ld", external + "."},
        {prepared("file-context.jsonld"), "json-ld", external + "."},
        // Text that is no UTF-8.
        {prepared("latin1.ttl"), "turtle", notUtf8},
        {prepared("latin1.jsonld"), "json-ld", notUtf8},
        {bomTurtle, "turtle", "", "Winkel"},
        {bomJsonLd, "json-ld", "", "Winkel"},
        // Known failures in the modeller's words.
        {prepared("malformed.jsonld"), "json-ld", "Het bestand is geen geldige JSON (regel 4)"},
        {prepared("empty.ttl"), "turtle", "empty.ttl is leeg: er staat geen model in."},
        // XML that is no RDF/XML: the RDF parser says where.
        {prepared("not-rdf.rdf"), "rdf-xml",
         "Het bestand is geen geldige RDF in het gekozen formaat (regel 2): unqualified property element <naam> not "
         "allowed."},
        {prepared("xml11-control.xml"), "xml", "xmlParseCharRef: invalid xmlChar value 1 (line 3"},
        {deepXml, "rdf-xml", nesting},
        {deepJson, "json-ld", nesting},
        {deepTurtle, "turtle", nesting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QFileInfo(c.input).fileName() + " as " + c.format).toStdString());
        const QString target = dir.filePath("target.xml");
        generated("target.xml", Untouched);
        const PipeRun run = modelpipe({"import", c.input, c.format, target});
        ASSERT_TRUE(run.finished) << "the road did not end: " << run.errors.toStdString();
        EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(' ').toStdString();
        EXPECT_FALSE(run.errors.contains(Secret));
        EXPECT_FALSE(run.errors.contains(QStringLiteral("Exception"))) << run.errors.toStdString();
        if (c.message.isEmpty()) {
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_FALSE(test::ReadTextFile(target).contains(Secret));
            EXPECT_EQ(SelectNodeText(LoadDocumentFromFile(target).documentElement(), "mim:naam"), c.naam);
        } else {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
            EXPECT_EQ(test::ReadBytes(target), Untouched);
        }
    }
}

// What is no regular file, or is larger than the parsers take, is refused before anything reads it, on every road.
TEST_F(HostileFiles, OnlyRegularFilesOfATakeableSize) {
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A valid model followed by 4 GiB of nothing: a size that wraps round in an int to the model's own.
    const QString huge = dir.filePath("huge.xml");
    ASSERT_TRUE(QFile::copy(test::FixturePath("xsd/minimaal-relatiesoort.xml"), huge));
    ASSERT_TRUE(QFile::resize(huge, (qint64(4) << 30) + QFileInfo(huge).size()));

    const struct {
        QString input;
        QString reason;
    } inputs[] = {
        {"/dev/zero", "het is geen gewoon bestand"},
        {"/dev/urandom", "het is geen gewoon bestand"},
        {fifo, "het is geen gewoon bestand"},
        {huge, "meer dan de 1024 MB die het programma kan inlezen"},
    };
    for (const auto& input : inputs) {
        for (const char* format :
             {"xml", "mim11", "rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig", "trix"}) {
            SCOPED_TRACE((input.input + " as " + format).toStdString());
            const QString target = dir.filePath("target.xml");
            generated("target.xml", Untouched);
            const PipeRun run = modelpipe({"import", input.input, format, target});
            ASSERT_TRUE(run.finished);
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.contains(input.input)) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(input.reason)) << run.errors.toStdString();
            EXPECT_EQ(test::ReadBytes(target), Untouched);
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// What the program writes

class WrittenFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString model = test::SourcePath("voorbeelden/fietsenstalling-relatiesoort.xml");
};

int runTool(const QString& program, const QStringList& arguments, QString* errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors != nullptr) {
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The model's graph as sorted N-Triples lines as Raptor writes them, with the UUIDs that each export makes anew
// (those not in the model file) replaced by one placeholder.
QStringList graph(const QString& nTriplesFile, const QString& modelText) {
    QProcess rapper;
    rapper.start("rapper", {"-q", "-i", "ntriples", "-o", "ntriples", nTriplesFile});
    rapper.waitForFinished(120000);
    return test::SortedTriplesWithNewUuids(QString::fromUtf8(rapper.readAllStandardOutput()), modelText);
}

// Every RDF export is read by clients that are not ours (Raptor for the RDF syntaxes, Python's json for JSON-LD), and
// opens again as the same graph. Only MIM XML and RDF/XML carry a byte-order mark.
TEST_F(WrittenFiles, RdfExportsAreReadByIndependentClients) {
    const QString modelText = test::ReadTextFile(model);
    const QString reference = dir.filePath("reference.nt");
    ASSERT_EQ(test::Modelpipe({"export", model, "n-triples", reference}), 0);
    const QStringList expected = graph(reference, modelText);
    ASSERT_GT(expected.size(), 100);

    const struct {
        const char* format;
        const char* raptorSyntax; // empty: JSON
        bool byteOrderMark;
    } formats[] = {
        {"rdf-xml", "rdfxml", true},  {"turtle", "turtle", false}, {"n-triples", "ntriples", false},
        {"n-quads", "nquads", false}, {"trig", "trig", false},     {"json-ld", "", false},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const QString exported = dir.filePath(QStringLiteral("model.%1").arg(f.format));
        QString errors;
        ASSERT_EQ(test::Modelpipe({"export", model, f.format, exported}, &errors), 0) << errors.toStdString();
        EXPECT_EQ(test::ReadBytes(exported).startsWith("\xEF\xBB\xBF"), f.byteOrderMark);
        if (*f.raptorSyntax != 0) {
            EXPECT_EQ(runTool("rapper", {"-i", f.raptorSyntax, "-c", exported}, &errors), 0) << errors.toStdString();
        } else {
            EXPECT_EQ(runTool("python3",
                              {"-c", "import json, sys; json.load(open(sys.argv[1], encoding='utf-8'))", exported},
                              &errors),
                      0)
                << errors.toStdString();
        }
        // Opened again and written as N-Triples: the same graph.
        const QString back = dir.filePath(QStringLiteral("back-%1.xml").arg(f.format));
        ASSERT_EQ(test::Modelpipe({"import", exported, f.format, back}, &errors), 0) << errors.toStdString();
        const QString again = dir.filePath(QStringLiteral("again-%1.nt").arg(f.format));
        ASSERT_EQ(test::Modelpipe({"export", back, "n-triples", again}, &errors), 0) << errors.toStdString();
        EXPECT_EQ(graph(again, modelText), expected);
    }
}

// A datatype name that can't be part of a URI is named in Dutch before the export starts; MIM XML takes it.
TEST_F(WrittenFiles, DatatypeNameThatIsNoUriPart) {
    const QString fixture = test::FixturePath("hostile/datatype-with-space.xml");
    const QString target = dir.filePath("model.ttl");
    test::WriteTextFile(target, Untouched);
    QString errors;
    EXPECT_NE(test::Modelpipe({"export", fixture, "turtle", target}, &errors), 0);
    EXPECT_EQ(errors.trimmed(),
              "Het model kan niet als RDF worden geschreven: de datatypenaam \"Character String\" bij "
              "/Domein:Kern/Objecttype:Fiets/Attribuutsoort:kleur/Type bevat een spatie of een ander "
              "teken dat niet in een URI past.");
    EXPECT_EQ(test::ReadBytes(target), Untouched);
    EXPECT_EQ(test::Modelpipe({"export", fixture, "xml", dir.filePath("model.xml")}), 0);
}

// Diagram images are written as every other file: a read-only target is refused, a link is written through, and no
// temporary file stays behind.
TEST_F(WrittenFiles, DiagramsFollowTheWriteRule) {
    for (const char* extension : {"svg", "png", "puml"}) {
        SCOPED_TRACE(extension);
        const QString readOnly = dir.filePath(QStringLiteral("alleen-lezen.%1").arg(extension));
        test::WriteTextFile(readOnly, Untouched);
        ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
        QString errors;
        EXPECT_NE(test::Modelpipe({"diagram", model, readOnly}, &errors), 0);
        EXPECT_TRUE(errors.contains(readOnly + " kon niet worden geschreven: het bestand is alleen-lezen"))
            << errors.toStdString();
        EXPECT_EQ(test::ReadBytes(readOnly), Untouched);

        const QString real = dir.filePath(QStringLiteral("echt.%1").arg(extension));
        const QString link = dir.filePath(QStringLiteral("link.%1").arg(extension));
        test::WriteTextFile(real, Untouched);
        ASSERT_TRUE(QFile::link(real, link));
        ASSERT_EQ(test::Modelpipe({"diagram", model, link}, &errors), 0) << errors.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_NE(test::ReadBytes(real), Untouched);
        EXPECT_GT(QFileInfo(real).size(), 100);
    }
    const QStringList hidden = QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System);
    for (const QString& name : hidden) {
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }
}

} // namespace
