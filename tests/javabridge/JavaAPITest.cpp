/*
 * Exercises TJavaAPI against the real virtual machine through the JavaTest fixture, whose dialogs
 * member records every dialog an operation shows and whose GetJavaAPI gives the process's one API
 * object. XSLT transformation is covered with parameters, a map of external documents, appended
 * messages, terminating messages and a compiled-stylesheet cache keyed by name. RDF is converted
 * between seven formats and checked by comparing canonical N-Triples, and PlantUML is rendered to
 * text, pictures and files. A failure either appears as exactly one error dialog or, while a
 * TRaiseJavaFailures object lives, is raised as EJavaFailure with the same text. The last tests
 * check how the class path option and the bridge are built from the program folder.
 */
#include "JavaAPI.h"
#include "Constants.h"
#include "JavaTestSupport.h"
#include "RdfGraph.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Adds nothing to JavaTest; it exists so the transformation tests get their own suite name, and
// JavaRdf derives from it.
class JavaAPI : public JavaTest {};

// ParameterXsl prints this id, so an output starting with "m1|" shows that the text itself was
// transformed and not a file.
const QString ModelXml = QStringLiteral("<model id=\"m1\"><naam>Fietsenwinkel</naam></model>");

// Echoes the model's id and the parameter "naam".
const QString ParameterXsl = QStringLiteral(R"(<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:param name="naam" select="'standaard'"/>
  <xsl:template match="/">
    <xsl:value-of select="/model/@id, $naam" separator="|"/>
  </xsl:template>
</xsl:stylesheet>)");

// Two messages on lines 5 and 6, then output.
const QString MessageXsl = QStringLiteral(R"(<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">
    <xsl:message error-code="WARN">eerste <xsl:value-of select="/model/naam"/></xsl:message>
    <xsl:message error-code="FATAL">tweede</xsl:message>
    <xsl:text>klaar</xsl:text>
  </xsl:template>
</xsl:stylesheet>)");

// A message and then a terminating one on line 6.
const QString TerminatingXsl = QStringLiteral(R"(<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">
    <xsl:message error-code="WARN">nog niet</xsl:message>
    <xsl:message terminate="yes" error-code="FATAL">stop</xsl:message>
  </xsl:template>
</xsl:stylesheet>)");

// The text goes in as the whole body of the root template, and the text output method makes the
// result plain characters, so a test can compare the output directly with a literal.
QString TextOutputXsl(const QString& text) {
    return QStringLiteral(R"(<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">%1</xsl:template>
</xsl:stylesheet>)")
        .arg(text);
}

// ---------------------------------------------------------------------------------------------------------------
// Transform

TEST_F(JavaAPI, TransformBothModesWithParameters) {
    TJavaAPI& api = GetJavaAPI();
    const QMap<QString, QString> empty;
    const QMap<QString, QString> parameters{{QStringLiteral("naam"), QStringLiteral("\u00e9\u00e9n \u20ac")}};

    EXPECT_EQ(api.Transform(1, ModelXml, ParameterXsl, nullptr, nullptr, nullptr, QStringLiteral("test-params")),
              "m1|standaard");
    EXPECT_EQ(api.Transform(1, ModelXml, ParameterXsl, &empty, &empty, nullptr, QStringLiteral("test-params")),
              "m1|standaard");
    // The value holds non-ASCII characters, é and the euro sign, so this checks that a parameter
    // keeps them on the way into Java and back.
    EXPECT_EQ(api.Transform(1, ModelXml, ParameterXsl, &parameters, nullptr, nullptr, QStringLiteral("test-params")),
              QStringLiteral("m1|\u00e9\u00e9n \u20ac"));

    QTemporaryDir dir;
    // A space and an accented letter in the file name check that a path given in mode 2 survives
    // the conversion to Java.
    const QString path = dir.filePath(QStringLiteral("model \u00e9.xml"));
    WriteTextFile(path, QStringLiteral("<model id=\"uit-bestand\"/>"));
    // Mode 2 takes the first string as a file path, while mode 1 takes it as the XML text itself;
    // the output "uit-bestand" can only have come from the file.
    EXPECT_EQ(api.Transform(2, path, ParameterXsl, &parameters, nullptr, nullptr, QStringLiteral("test-params")),
              QStringLiteral("uit-bestand|\u00e9\u00e9n \u20ac"));
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

TEST_F(JavaAPI, NullAndEmptyMapsDiffer) {
    // A null QMap pointer becomes a null Java reference, not an empty HashMap, so Java can tell
    // "no map" apart from "a map with no entries".
    EXPECT_EQ(JavaStringMap(nullptr), nullptr) << "no map goes to Java as null";

    const QMap<QString, QString> empty;
    // An empty QMap still produces a real HashMap object, which Java prints as "{}".
    const Ijava_util_HashMap emptyMap = JavaStringMap(&empty);
    ASSERT_NE(emptyMap, nullptr);
    ASSERT_NE(emptyMap->GetJavaObject(), nullptr);
    EXPECT_EQ(emptyMap->toString(), "{}");

    // fromUtf16 with an explicit length of 3 keeps the U+0000 inside the value instead of ending
    // the string there.
    const QMap<QString, QString> entries{{QStringLiteral("a"), QStringLiteral("1")},
                                         {QStringLiteral("b"), QString::fromUtf16(u"x\u0000y", 3)}};
    const Ijava_util_HashMap map = JavaStringMap(&entries);
    // The wrapper's toString result stops at the U+0000, so only "{a=1, b=x" reaches Qt.
    EXPECT_EQ(map->toString(), QStringLiteral("{a=1, b=x")) << "the value keeps its U+0000, where the text is cut";
    // Calling toString through the bridge returns the raw jstring, which lets the test measure the
    // Java string without converting it to a QString.
    const jstring whole = jstring(
        JavaBridgeInstance->CallObjectMethodA(map->GetJavaObject(), java_util_HashMapClass().FtoStringID, nullptr));
    // The expected length is 12 code units. That can only be reached if the Java string still
    // holds x, U+0000, y and the closing brace.
    EXPECT_EQ(JavaBridgeInstance->GetStringLength(whole), QStringLiteral("{a=1, b=x?y}").size());
    // The raw call returned a local reference the test owns, so the test releases it itself.
    JavaBridgeInstance->DeleteLocalRef(whole);
}

TEST_F(JavaAPI, ExternalDocumentIsServedFromTheMap) {
    const QString xsl = TextOutputXsl(QStringLiteral("<xsl:value-of select=\"doc('../xml/extra.xml')/extra\"/>"));
    const QMap<QString, QString> docs{{QStringLiteral("../xml/extra.xml"), QStringLiteral("<extra>geleverd</extra>")}};
    EXPECT_EQ(GetJavaAPI().Transform(1, ModelXml, xsl, nullptr, &docs, nullptr, QStringLiteral("test-extdoc")),
              "geleverd");
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();

    // Without the map the same stylesheet gets no document and no file lookup: the output is empty
    // and one error dialog names the refused URI.
    EXPECT_EQ(GetJavaAPI().Transform(1, ModelXml, xsl, nullptr, nullptr, nullptr, QStringLiteral("test-extdoc")), "");
    ASSERT_EQ(dialogs.entries.size(), 1) << "without the map the document is not given, not looked for as a file";
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs.entries[0].text, "De transformatie vraagt om iets buiten het model (../xml/extra.xml); dat staat "
                                       "het programma om veiligheidsredenen niet toe.");
}

// A stylesheet may be a copy from the server: whatever it asks for, it reads no local file and writes none.
TEST_F(JavaAPI, AStylesheetReadsAndWritesNoLocalFile) {
    // The file sits in a folder the test owns. Its text carries a marker, so any read of it would
    // show up in the output.
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("geheim.xml"));
    test::WriteTextFile(secret, QStringLiteral("<geheim>GEHEIM-7311</geheim>"));
    const QString secretUrl = QUrl::fromLocalFile(secret).toString();
    const QString written = dir.filePath(QStringLiteral("geschreven.txt"));
    // Four ways a stylesheet can touch local storage: reading with doc(), reading as text with
    // unparsed-text(), reading a folder with collection(), and writing with result-document.
    const QString bodies[] = {
        QStringLiteral("<xsl:value-of select=\"doc('%1')\"/>").arg(secretUrl),
        QStringLiteral("<xsl:value-of select=\"unparsed-text('%1')\"/>").arg(secretUrl),
        QStringLiteral("<xsl:value-of select=\"collection('%1?select=*.xml')\"/>")
            .arg(QUrl::fromLocalFile(dir.path()).toString()),
        QStringLiteral("<xsl:result-document href=\"%1\" method=\"text\">GESCHREVEN</xsl:result-document>")
            .arg(QUrl::fromLocalFile(written).toString()),
    };
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The dialogs are cleared for each attempt. Only the output and the file system are
        // checked, not whether a dialog appeared.
        dialogs.entries.clear();
        const QString output =
            GetJavaAPI().Transform(1, ModelXml, TextOutputXsl(body), nullptr, nullptr, nullptr, QString());
        EXPECT_FALSE(output.contains(QStringLiteral("GEHEIM-7311"))) << output.toStdString();
        // The result-document body names this path. The file must still be absent after every
        // body, including the ones that do not write.
        EXPECT_FALSE(QFileInfo::exists(written));
    }
}

TEST_F(JavaAPI, MessagesAreAppendedAfterExistingItems) {
    // The list already holds one message, which must stay at index 0. The new messages are
    // appended after it, not put in its place.
    TMessageList messages{
        Tnl_quorvant_saxon_Message::Create(QStringLiteral("al aanwezig"), QStringLiteral("INFO"), false, 1, 1)};
    const QString output =
        GetJavaAPI().Transform(1, ModelXml, MessageXsl, nullptr, nullptr, &messages, QStringLiteral("test-messages"));
    EXPECT_EQ(output, "klaar");
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();

    // Every wrapper made on the way is gone: the messages hold references of their own.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0]->getText(), "al aanwezig");
    struct Expected {
        const char* code;
        int line;
        const char* text;
    };
    const Expected expected[] = {{"WARN", 5, "eerste Fietsenwinkel"}, {"FATAL", 6, "tweede"}};
    for (int i = 0; i < 2; ++i) {
        const Inl_quorvant_saxon_Message& message = messages[i + 1];
        EXPECT_EQ(message->getErrorCode(), expected[i].code);
        EXPECT_EQ(message->getLine(), expected[i].line);
        // Only a positive column is required, because the exact column depends on how the XSLT
        // library counts.
        EXPECT_GT(message->getColumn(), 0);
        EXPECT_EQ(message->getText(), expected[i].text);
        EXPECT_FALSE(message->isTerminate());
    }

    // Passing nullptr as the message list still gives the output, and the messages are then not
    // collected at all.
    EXPECT_EQ(
        GetJavaAPI().Transform(1, ModelXml, MessageXsl, nullptr, nullptr, nullptr, QStringLiteral("test-messages")),
        "klaar")
        << "without a list the messages are not asked for";
}

TEST_F(JavaAPI, TerminatingMessageFailsTheOperationAndLeavesTheList) {
    TMessageList messages;
    const QString output = GetJavaAPI().Transform(1, ModelXml, TerminatingXsl, nullptr, nullptr, &messages,
                                                  QStringLiteral("test-terminate"));
    // A terminating message makes the whole operation fail, so the output is empty even though a
    // message came before the stop.
    EXPECT_EQ(output, "");
    EXPECT_TRUE(messages.isEmpty()) << "the library threw, so no result and no messages came back";
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    // A "FATAL" stop is the RDF import's way of refusing input: told in Dutch with the message's own text.
    EXPECT_EQ(dialogs.entries[0].text, "De conversie is afgebroken: stop");
}

TEST_F(JavaAPI, StylesheetErrorIsShown) {
    // An unknown XSLT instruction makes the stylesheet fail to compile. The dialog carries the
    // Java exception's class and text after a fixed Dutch prefix.
    const QString output = GetJavaAPI().Transform(1, ModelXml, TextOutputXsl(QStringLiteral("<xsl:onbekend/>")),
                                                  nullptr, nullptr, nullptr, QString());
    EXPECT_EQ(output, "");
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_TRUE(dialogs.entries[0].text.startsWith(
        "De Java-omgeving meldde een fout: javax.xml.transform.TransformerException: Stylesheet does not compile: "))
        << dialogs.entries[0].text.toStdString();
}

// The seventh argument of Transform names the compiled stylesheet. A second call under the same
// name reuses that compilation whatever text is passed.
TEST_F(JavaAPI, SecondCallWithTheSameKeyLooksNothingUpAndDoesNotRecompile) {
    TJavaAPI& api = GetJavaAPI();
    const QMap<QString, QString> parameters{{QStringLiteral("naam"), QStringLiteral("x")}};
    TMessageList messages;
    // This first call under "test-cache" compiles the stylesheet. Its xsl:message adds one entry
    // to messages.
    EXPECT_EQ(api.Transform(1, ModelXml, TextOutputXsl(QStringLiteral("<xsl:message>m</xsl:message>eerste")),
                            &parameters, &parameters, &messages, QStringLiteral("test-cache")),
              "eerste");
    EXPECT_EQ(messages.size(), 1);
    // JavaLookupCount is read after the first call, so any class or method lookup made by the
    // second call would raise it.
    const long lookups = JavaLookupCount();

    // The key names the stylesheet: a different text under the same key runs the compiled first one.
    EXPECT_EQ(api.Transform(1, ModelXml, TextOutputXsl(QStringLiteral("tweede")), &parameters, &parameters, &messages,
                            QStringLiteral("test-cache")),
              "eerste");
    // The reused stylesheet still emits its message, and it is appended, so the same list now
    // holds two entries.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(JavaLookupCount(), lookups) << "class objects and method IDs are looked up once per process";

    // A new key compiles the new text, so this time "tweede" comes out.
    EXPECT_EQ(api.Transform(1, ModelXml, TextOutputXsl(QStringLiteral("tweede")), nullptr, nullptr, nullptr,
                            QStringLiteral("test-cache-2")),
              "tweede");
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------------------------
// RDF

const QStringList Formats = {QStringLiteral("rdf-xml"), QStringLiteral("turtle"),  QStringLiteral("n-triples"),
                             QStringLiteral("json-ld"), QStringLiteral("n-quads"), QStringLiteral("trig"),
                             QStringLiteral("trix")};

// Fourteen triples once both blank nodes are expanded: seven on ex:fiets, two on each of the two
// wheels, and the urn reference. The description has a quote, a line break and <&>, so every
// format must escape them.
const QString SmallGraph = QStringLiteral(R"(@prefix ex: <http://voorbeeld.nl/def#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
ex:fiets a ex:Objecttype ;
    ex:naam "Fiets"@nl, "Bicycle"@en ;
    ex:aantal "3"^^xsd:integer ;
    ex:prijs "12.5"^^xsd:decimal ;
    ex:actief true ;
    ex:omschrijving "Twee wielen, \u00e9\u00e9n \"zadel\"\nen een bel <&>" ;
    ex:onderdeel [ ex:naam "wiel" ; ex:positie "voor" ], [ ex:naam "wiel" ; ex:positie "achter" ] .
<urn:uuid:0b3b0c36-0000-4000-8000-000000000001> ex:verwijstNaar ex:fiets .
)");

class JavaRdf : public JavaAPI {
protected:
    // Every format is first brought to N-Triples and then to sorted canonical lines, so graphs
    // written in different formats can be compared line by line. A problem reported by
    // CanonicalTriples fails the calling test.
    QStringList Canonical(const QString& text, const QString& format) {
        const QString nTriples = GetJavaAPI().ConvertRDF(text, format, QStringLiteral("n-triples"));
        QString problem;
        const QStringList lines = CanonicalTriples(nTriples, &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return lines;
    }
};

TEST_F(JavaRdf, EveryPairOfFormatsKeepsTheGraph) {
    TJavaAPI& api = GetJavaAPI();
    // The reference graph is taken from the Turtle source itself. Its 14 lines match the count
    // worked out for SmallGraph.
    const QStringList expected = Canonical(SmallGraph, QStringLiteral("turtle"));
    ASSERT_EQ(expected.size(), 14);

    QMap<QString, QString> texts;
    // Each format's text is produced once here and is the source for every pair below. An empty
    // result stops the test, because the pairs would mean nothing.
    for (const QString& format : Formats) {
        texts[format] = api.ConvertRDF(SmallGraph, QStringLiteral("turtle"), format);
        ASSERT_FALSE(texts[format].isEmpty()) << format.toStdString();
    }
    // All 7 × 7 = 49 ordered pairs are converted, including a format to itself, and each result
    // must canonicalize to the same 14 lines.
    for (const QString& from : Formats) {
        for (const QString& to : Formats) {
            const QString converted = api.ConvertRDF(texts[from], from, to);
            EXPECT_EQ(Canonical(converted, to), expected) << from.toStdString() << " -> " << to.toStdString();
        }
        // ConvertRDFXML takes RDF/XML text and a target format, so this converts the RDF/XML text
        // into each format in turn.
        EXPECT_EQ(Canonical(api.ConvertRDFXML(texts[QStringLiteral("rdf-xml")], from), from), expected)
            << "rdf-xml -> " << from.toStdString();
    }
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

TEST_F(JavaRdf, BadInputShowsTheParsersMessage) {
    EXPECT_EQ(GetJavaAPI().ConvertRDF(QStringLiteral("ex:a ex:b ex:c ."), QStringLiteral("turtle"),
                                      QStringLiteral("rdf-xml")),
              "");
    ASSERT_EQ(dialogs.entries.size(), 1);
    const QString text = dialogs.entries[0].text;
    EXPECT_TRUE(text.startsWith("Het bestand is geen geldige RDF in het gekozen formaat (regel 1): "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("ex")) << "the parser names what it could not read: " << text.toStdString();

    EXPECT_EQ(GetJavaAPI().ConvertRDFXML(QStringLiteral("<rdf:RDF"), QStringLiteral("turtle")), "");
    EXPECT_EQ(GetJavaAPI().ConvertRDF(SmallGraph, QStringLiteral("turtle"), QStringLiteral("n3-onbekend")), "");
    EXPECT_EQ(dialogs.entries.size(), 3);
}

// What the Java side says about a refused model file, a diagram it could not draw or memory that ran out reaches the
// modeller as one Dutch sentence, with the line where known; for anything else KnownJavaFailure has no sentence.
TEST(JavaFailures, KnownFailuresInDutch) {
    // An empty sentence marks a throwable that KnownJavaFailure does not recognize. The caller
    // then shows the Java text itself.
    const struct {
        const char* throwable;
        const char* sentence;
    } cases[] = {
        {"nl.quorvant.xml.InputException: EXTERNAL at line 6: Reference to an external entity or document not "
         "allowed: xxe",
         "Het bestand verwijst naar iets buiten het bestand (een externe entiteit, DTD of JSON-LD-context), dat om "
         "veiligheidsredenen niet wordt gelezen (regel 6)."},
        {"nl.quorvant.xml.InputException: ENTITY_LIMIT at line 1: JAXP00010001: more than 10000 expansions",
         "Het bestand bevat entiteiten die uitgevouwen te groot worden en wordt daarom niet ingelezen (regel 1)."},
        {"nl.quorvant.xml.InputException: NESTING: stack exhausted", "Het bestand is te diep genest om in te lezen."},
        {"java.lang.StackOverflowError", "Het bestand is te diep genest om in te lezen."},
        {"nl.quorvant.xml.InputException: NO_MODEL: 0", "Het bestand bevat geen MIM informatiemodel."},
        {"nl.quorvant.xml.InputException: NO_MODEL: 2", "Het bestand bevat 2 informatiemodellen in plaats van één."},
        {"nl.quorvant.xml.InputException: NOT_RDF at line 3: Expected '.', found 'x' [line 3]",
         "Het bestand is geen geldige RDF in het gekozen formaat (regel 3): Expected '.', found 'x'."},
        {"nl.quorvant.xml.InputException: MALFORMED_JSON at line 4: Unexpected end-of-input",
         "Het bestand is geen geldige JSON (regel 4): Unexpected end-of-input."},
        {"nl.quorvant.xml.InputException: MALFORMED_XML at line 2: Content is not allowed in prolog.",
         "Het bestand is geen goedgevormde XML (regel 2): Content is not allowed in prolog."},
        {"nl.quorvant.xml.InputException: NOT_A_FILE: /dev/zero",
         "Het bestand is geen gewoon bestand en wordt niet gelezen."},
        {"java.lang.OutOfMemoryError: Java heap space", "Er is niet genoeg geheugen voor deze bewerking."},
        // A parser's text on one line: the line break it quotes, and any other control character, by its escape.
        {"nl.quorvant.xml.InputException: NOT_RDF at line 2: Expected ':', found '\n' [line 2]",
         "Het bestand is geen geldige RDF in het gekozen formaat (regel 2): Expected ':', found '\\n'."},
        {"nl.quorvant.xml.InputException: MALFORMED_JSON at line 1: Illegal character ('\x01')",
         "Het bestand is geen geldige JSON (regel 1): Illegal character ('\\u0001')."},
        {"nl.quorvant.xml.InputException: TOO_LONG at line 1: 20000000",
         "Het bestand bevat een tekst van meer dan 20.000.000 tekens, langer dan het programma als JSON-LD kan "
         "inlezen (regel 1)."},
        {"nl.quorvant.xml.InputException: BAD_IRI: U+000A <urn:a\nb>",
         "Het bestand bevat een IRI met een stuurteken of spatie (U+000A), die geen RDF-IRI kan bevatten: "
         "\"urn:a\\nb\"."},
        {"nl.quorvant.xml.InputException: BAD_TEXT: U+0001",
         "Het bestand bevat een tekst met het teken U+0001, dat een model niet kan bevatten."},
        // The import stylesheet's own sentence, as it is.
        {"nl.quorvant.xml.InputException: NOT_MIM: Het element \"urn:uuid:k\" bevat zichzelf.",
         "Het element \"urn:uuid:k\" bevat zichzelf."},
        // Its terminating messages, whose English texts are fixed, in Dutch; another one with its text.
        {"nl.quorvant.xml.InputException: TERMINATED: Node element \"urn:a\" has multiple properties \"rdf:type\"",
         "Het element \"urn:a\" heeft meer dan één rdf:type."},
        {"nl.quorvant.xml.InputException: TERMINATED: No element found for mim:Iets",
         "De modeldefinitie van het programma is onbruikbaar: zij beschrijft mim:Iets niet precies één keer."},
        {"nl.quorvant.xml.InputException: TERMINATED: More than one element found for mim:naam: <a/> <b/>",
         "De modeldefinitie van het programma is onbruikbaar: zij beschrijft mim:naam niet precies één keer."},
        {"nl.quorvant.xml.InputException: TERMINATED: stop\nnu", "De conversie is afgebroken: stop\\nnu"},
        // A diagram the renderer could not draw: what happened, in Dutch, without the renderer's class.
        {"nl.quorvant.plantuml.PlantUMLAPI$NotDrawnException: STATUS: 503",
         "Het UML diagram kon niet worden getekend: PlantUML meldde een fout bij het tekenen (status 503)."},
        {"nl.quorvant.plantuml.PlantUMLAPI$NotDrawnException: SYNTAX: Syntax Error? (line 2)",
         "Het UML diagram kon niet worden getekend: PlantUML kon de diagramtekst niet lezen (Syntax Error? (line 2))."},
        {"nl.quorvant.plantuml.PlantUMLAPI$NotDrawnException: NO_IMAGE",
         "Het UML diagram kon niet worden getekend: PlantUML maakte er geen afbeelding van."},
        {"nl.quorvant.plantuml.PlantUMLAPI$NotDrawnException: NO_DOT: /usr/bin/dot",
         "Het UML diagram kon niet worden getekend: het programma dot van Graphviz, dat het diagram opmaakt, is niet "
         "gevonden (/usr/bin/dot)."},
        {"nl.quorvant.plantuml.PlantUMLAPI$NotDrawnException: CUT: 4160",
         "Het UML diagram kon niet in zijn geheel worden getekend binnen 4160 beeldpunten per zijde; exporteer het als "
         "SVG."},
        // Not a known failure: shown with the Java side's own text.
        {"java.lang.IllegalArgumentException: Unknown RDF format", ""},
        {"nl.quorvant.xml.InputException: SOMETHING_NEW: x", ""},
    };
    // Only the text of the throwable is passed, as Java's toString would give it: the class name,
    // a colon and the message.
    for (const auto& c : cases) {
        EXPECT_EQ(KnownJavaFailure(QString::fromUtf8(c.throwable)), QString::fromUtf8(c.sentence)) << c.throwable;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// PlantUML, regular expressions, XSD

const QString Diagram = QStringLiteral(R"(@startuml
class Fiets {
  naam : CharacterString
}
class Wiel
Fiets *-- "2" Wiel
@enduml
)");

TEST_F(JavaAPI, PlantUmlToSvgTextAndFiles) {
    const QString svg = GetJavaAPI().ConvertPUMLToSVG(Diagram);
    // Only the first 200 characters are printed on failure, so an SVG does not flood the test log.
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    EXPECT_TRUE(svg.contains("Fiets"));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("diagram.png"));
    GetJavaAPI().ExportPUMLToFile(Diagram, png, QStringLiteral("PNG"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must start with the eight-byte PNG signature, which shows that the format argument
    // chose the picture type.
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));

    const QString svgPath = dir.filePath(QStringLiteral("diagram.svg"));
    GetJavaAPI().ExportPUMLToFile(Diagram, svgPath, QStringLiteral("SVG"));
    EXPECT_TRUE(ReadTextFile(svgPath).contains("<svg"));
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

TEST_F(JavaAPI, PlantUmlFailuresAreShown) {
    QTemporaryDir dir;
    // The subfolder does not exist, so writing fails. The dialog must name the full path and give
    // a Dutch reason.
    const QString unwritable = dir.filePath(QStringLiteral("bestaat-niet/diagram.png"));
    GetJavaAPI().ExportPUMLToFile(Diagram, unwritable, QStringLiteral("PNG"));
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].text,
              QStringLiteral("Het bestand ") + unwritable +
                  QStringLiteral(" kon niet worden geschreven: het bestand of de map bestaat niet"));
    // A failed export leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(unwritable));

    // A text without @startuml is refused on the Java side. This adds a second dialog that starts
    // with the general Java error prefix.
    EXPECT_EQ(GetJavaAPI().ConvertPUMLToSVG(QStringLiteral("geen diagram")), "");
    ASSERT_EQ(dialogs.entries.size(), 2);
    EXPECT_TRUE(
        dialogs.entries[1].text.startsWith("De Java-omgeving meldde een fout: java.lang.IllegalArgumentException: "))
        << dialogs.entries[1].text.toStdString();
}

// On a road of the program each failure is raised with the message it shows elsewhere, and nothing is shown: the road
// stops there and its caller tells the user once.
TEST_F(JavaAPI, InsideARoadAFailureIsRaisedInsteadOfShown) {
    QTemporaryDir dir;
    const QString unwritable = dir.filePath(QStringLiteral("bestaat-niet/diagram.svg"));
    const QString unclosed = QStringLiteral("@startuml\nclass A {\n@enduml\n");
    // Each lambda returns a QString so that one loop can drive them all. RenderPUML returns bytes,
    // so they are turned into text, and the export returns an empty string.
    const std::pair<const char*, std::function<QString()>> operations[] = {
        {"transform",
         [] {
             return GetJavaAPI().Transform(1, ModelXml, TextOutputXsl(QStringLiteral("<xsl:onbekend/>")), nullptr,
                                           nullptr, nullptr, QString());
         }},
        {"RDF", [] { return GetJavaAPI().ConvertRDF(QStringLiteral("ex:a ex:b ex:c ."), "turtle", "rdf-xml"); }},
        {"RDF/XML", [] { return GetJavaAPI().ConvertRDFXML(QStringLiteral("<rdf:RDF"), QStringLiteral("turtle")); }},
        {"SVG", [&] { return GetJavaAPI().ConvertPUMLToSVG(unclosed); }},
        {"picture", [&] { return QString::fromLatin1(GetJavaAPI().RenderPUML(unclosed, QStringLiteral("PNG"))); }},
        {"file",
         [&] {
             GetJavaAPI().ExportPUMLToFile(Diagram, unwritable, QStringLiteral("SVG"));
             return QString();
         }},
    };
    // Each operation runs twice: first to record the text it shows, then with raising switched on,
    // where the raised message must match that text.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        dialogs.entries.clear();
        EXPECT_EQ(operation(), QString());
        ASSERT_EQ(dialogs.entries.size(), 1);
        const QString shown = dialogs.entries[0].text;
        // The shown text must be the sentence for the user, not the bridge's internal exception
        // class name.
        EXPECT_FALSE(shown.startsWith(QStringLiteral("EJava"))) << shown.toStdString();

        dialogs.entries.clear();
        // Raising lasts only while this object lives, so it covers only the second half of this
        // pass of the loop.
        const TRaiseJavaFailures raised;
        try {
            operation();
            ADD_FAILURE() << "nothing raised";
        } catch (const EJavaFailure& failure) {
            EXPECT_EQ(failure.message(), shown);
        }
        EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
    }
    // The scope ends with its object.
    dialogs.entries.clear();
    // The TRaiseJavaFailures object went out of scope with the loop body, so the same failure is
    // shown again as a dialog instead of raised.
    EXPECT_EQ(GetJavaAPI().ConvertPUMLToSVG(unclosed), QString());
    EXPECT_EQ(dialogs.entries.size(), 1);
}

TEST_F(JavaAPI, RegularExpressionSyntax) {
    EXPECT_EQ(GetJavaAPI().GetRegExSyntaxError(QStringLiteral("[a-z]+")), "");
    EXPECT_EQ(GetJavaAPI().GetRegExSyntaxError(QStringLiteral("[0-9]{4}[A-Z]{2}")), "");
    const QString error = GetJavaAPI().GetRegExSyntaxError(QStringLiteral("[abc"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
    EXPECT_EQ(error, "Unclosed character class (position 3)");
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST_F(JavaAPI, ValidateXmlListsTheFindings) {
    QTemporaryDir dir;
    const QString xsd = dir.filePath(QStringLiteral("model.xsd"));
    WriteTextFile(xsd, QStringLiteral(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="model"><xs:complexType><xs:attribute name="id" type="xs:int"/></xs:complexType></xs:element>
</xs:schema>)"));
    EXPECT_EQ(GetJavaAPI().ValidateXML(QStringLiteral("<model id=\"1\"/>"), xsd), "");
    // "een" is not an xs:int, so the validator reports a finding that quotes the value.
    const QString findings = GetJavaAPI().ValidateXML(QStringLiteral("<model id=\"een\"/>"), xsd);
    EXPECT_TRUE(findings.contains("'een'")) << findings.toStdString();
    EXPECT_TRUE(findings.startsWith("1 1:")) << "level, line:column, message: " << findings.toStdString();
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

TEST(JavaClassPath, EveryFileOfTheFolderJoinedWithColons) {
    QTemporaryDir dir;
    // b.jar is written before a.zip, yet a.zip comes first in the expected option, so the files
    // are joined in name order and not creation order.
    WriteTextFile(dir.filePath(QStringLiteral("b.jar")), QString());
    WriteTextFile(dir.filePath(QStringLiteral("a.zip")), QString());
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // A file in a subfolder is left out: only the folder's direct files join the class path.
    WriteTextFile(dir.filePath(QStringLiteral("sub/c.jar")), QString());
    EXPECT_EQ(JavaClassPathOption(dir.path()), QStringLiteral("-Djava.class.path=") +
                                                   dir.filePath(QStringLiteral("a.zip")) + u':' +
                                                   dir.filePath(QStringLiteral("b.jar")));

    QTemporaryDir emptyDir;
    // An empty folder and a missing folder both give the option with an empty value and raise no
    // error.
    EXPECT_EQ(JavaClassPathOption(emptyDir.path()), "-Djava.class.path=");
    EXPECT_EQ(JavaClassPathOption(emptyDir.filePath(QStringLiteral("ontbreekt"))), "-Djava.class.path=");
}

TEST_F(JavaAPI, TheProgramsBridgeIsSetUpAsTheProgramFolderSays) {
    // The program's bridge has exactly one option, the class path built from the program folder's
    // java/lib, which must hold the API jar.
    ASSERT_EQ(JavaBridgeInstance->JavaVmOptionCount(), 1) << "the class path is the only option";
    EXPECT_EQ(JavaBridgeInstance->GetJavaVmOption(0), JavaClassPathOption(ProgramFolder() + "java/lib"));
    EXPECT_TRUE(JavaBridgeInstance->GetJavaVmOption(0).endsWith("/java/lib/trevolo-javaapi.jar"));
    EXPECT_EQ(JavaBridgeInstance->LibraryName(), JavaRuntimeFolder() + "/lib/server/libjvm.so");
    // Setting up the bridge also sets JAVA_HOME to the runtime folder that the library path is
    // taken from.
    EXPECT_EQ(qEnvironmentVariable("JAVA_HOME"), JavaRuntimeFolder());
}

} // namespace
