// RDF written by other tools opens as the same model as the same graph in Turtle, and RDF that the program refuses
// is refused with one Dutch sentence that names the cause. Both through the test tool, which opens as File > Open.

#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

class RdfFromOtherTools : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out(const QString& name) { return dir.filePath(name); }
    QString written(const QString& name, const QByteArray& content) {
        QFile file(out(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return out(name);
    }
};

// Our own RDF/XML export of a small model, written again by Raptor (one description per triple, and the abbreviated
// form with typed nodes) and by rdflib (nested descriptions): every form of the graph opens to what the graph gives
// in Turtle, byte for byte, our own form included.
TEST_F(RdfFromOtherTools, EveryRdfXmlFormOpensAsTheSameModel) {
    const QString turtle = test::FixturePath("rdf/rewritten/rapper.ttl");
    ASSERT_EQ(test::RunModelpipe({"import", turtle, "turtle", out("turtle.xml")}).exitCode, 0);
    const QByteArray expected = test::ReadBytes(out("turtle.xml"));
    ASSERT_TRUE(expected.contains("<mim:naam>Fietsenstalling</mim:naam>"));
    for (const char* name : {"own.rdf", "rapper.rdf", "rapper-abbrev.rdf", "rdflib-pretty.rdf"}) {
        SCOPED_TRACE(name);
        const QString target = out(QStringLiteral("%1.xml").arg(QString::fromLatin1(name)));
        const test::TPipeRun run = test::RunModelpipe(
            {"import", test::FixturePath(QStringLiteral("rdf/rewritten/%1").arg(name)), "rdf-xml", target});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(test::ReadBytes(target), expected);
    }
}

const QByteArray Prefixes = "@prefix mim: <http://modellen.mim-standaard.nl/def/mim#> .\n";
// A model with one package that holds the object type "Fiets".
const QByteArray Fiets = Prefixes +
                         "<urn:uuid:1> a mim:Informatiemodel; mim:naam \"Winkel\";\n"
                         "  mim:relatiemodelleringstype mim:RelatiesoortLeidend; mim:bevatModelelement <urn:uuid:2> .\n"
                         "<urn:uuid:2> a mim:Domein; mim:naam \"Stallingen\"; mim:bevatModelelement <urn:uuid:3> .\n"
                         "<urn:uuid:3> a mim:Objecttype; mim:naam \"Fiets\" .\n";

// Each refusal is one message on one line, in Dutch, naming what is wrong; nothing else is shown and nothing written.
TEST_F(RdfFromOtherTools, RefusedRdfSaysWhyOnce) {
    const QString fixtures = test::FixturePath("rdf/rdf-to-mim/");
    QByteArray longLiteral = R"({"@id": "urn:uuid:1", "http://modellen.mim-standaard.nl/def/mim#naam": ")";
    longLiteral += QByteArray(20000001, 'x') + "\"}";
    const struct {
        QString input;
        const char* format;
        QString message;
    } cases[] = {
        {written("ouder.ttl", "@prefix mim: <http://bp4mc2.org/def/mim#> .\n"
                              "<urn:uuid:1> a mim:Informatiemodel; mim:naam \"Winkel\";\n"
                              "  mim:relatiemodelleringstype mim:RelatiesoortLeidend .\n"),
         "turtle",
         "Het model gebruikt de MIM-vocabulaire met namespace \"http://bp4mc2.org/def/mim#\"; alleen de vocabulaire "
         "van MIM 1.2 (\"http://modellen.mim-standaard.nl/def/mim#\") kan worden ingelezen."},
        {written("ouder.rdf", R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
                                          xmlns:mim="http://bp4mc2.org/def/mim#">
                                   <mim:Informatiemodel rdf:about="urn:uuid:1"><mim:naam>Winkel</mim:naam>
                                   </mim:Informatiemodel></rdf:RDF>)"),
         "rdf-xml",
         "Het model gebruikt de MIM-vocabulaire met namespace \"http://bp4mc2.org/def/mim#\"; alleen de vocabulaire "
         "van MIM 1.2 (\"http://modellen.mim-standaard.nl/def/mim#\") kan worden ingelezen."},
        {written("geen-model.ttl", Prefixes + "<urn:uuid:2> a mim:Objecttype; mim:naam \"Fiets\" .\n"), "turtle",
         "Het bestand bevat geen MIM informatiemodel."},
        {written("geen-rmt.ttl", Prefixes + "<urn:uuid:1> a mim:Informatiemodel; mim:naam \"Winkel\" .\n"), "turtle",
         "Het model heeft geen relatiemodelleringstype (de eigenschap mim:relatiemodelleringstype ontbreekt)."},
        {written("vreemd-rmt.ttl",
                 Prefixes + "<urn:uuid:1> a mim:Informatiemodel; mim:relatiemodelleringstype mim:Iets .\n"),
         "turtle",
         "Het model heeft geen bekend relatiemodelleringstype: \"http://modellen.mim-standaard.nl/def/mim#Iets\" is "
         "geen mim:RelatiesoortLeidend of mim:RelatierolLeidend."},
        // What a relation points at cannot be left out: the refusal names both, with the kind the file gave.
        {written("doel-onbekend.ttl",
                 Prefixes + "<urn:uuid:1> a mim:Informatiemodel; mim:relatiemodelleringstype mim:RelatiesoortLeidend;\n"
                            "  mim:bevatModelelement <urn:uuid:2> .\n"
                            "<urn:uuid:2> a mim:Domein; mim:bevatModelelement <urn:uuid:3> .\n"
                            "<urn:uuid:3> a mim:Objecttype; mim:naam \"Fiets\" .\n"
                            "<urn:uuid:4> a mim:Relatiesoort; mim:naam \"staat in\"; mim:bron <urn:uuid:3>;\n"
                            "  mim:doel <urn:uuid:5> .\n"
                            "<urn:uuid:5> a mim:ObjectType; mim:naam \"Stalling\" .\n"),
         "turtle",
         "Het element \"staat in\" (\"urn:uuid:4\") verwijst met mim:doel naar het element \"Stalling\" "
         "(\"urn:uuid:5\") van soort mim:ObjectType, die MIM niet kent."},
        // An element is named by its name and by the element that refers to it: a blank node has no other name.
        {fixtures + "error-cycle.rdf", "rdf-xml",
         "Het element zonder naam (\"urn:uuid:k\"), waarnaar het element zonder naam (\"urn:uuid:d\") verwijst met "
         "mim:bevatModelelement, bevat zichzelf."},
        {fixtures + "error-untyped-linked.rdf", "rdf-xml",
         "Het element \"Domein zonder type\" (\"urn:uuid:30000000-0000-4000-8000-000000000002\"), waarnaar het "
         "element \"Model\" (\"urn:uuid:30000000-0000-4000-8000-000000000001\") verwijst met mim:bevatModelelement, "
         "heeft geen rdf:type; zonder soort kan het niet worden ingelezen."},
        {written("zonder-type.ttl", Fiets + "<urn:uuid:3> mim:attribuut [ mim:naam \"nummer\" ] .\n"), "turtle",
         "Het element \"nummer\" (zonder IRI), waarnaar het element \"Fiets\" (\"urn:uuid:3\") verwijst met "
         "mim:attribuut, heeft geen rdf:type; zonder soort kan het niet worden ingelezen."},
        // Two kinds of MIM stay a refusal; a type of another vocabulary beside one kind is none.
        {fixtures + "error-multiple-types.rdf", "rdf-xml",
         "Het element \"Twee soorten\" (\"urn:uuid:40000000-0000-4000-8000-000000000002\"), waarnaar het element "
         "\"Model\" (\"urn:uuid:40000000-0000-4000-8000-000000000001\") verwijst met mim:bevatModelelement, heeft "
         "meer dan één rdf:type van MIM: mim:Domein en mim:View."},
        {written("twee-soorten.ttl",
                 Fiets + "<urn:uuid:3> mim:attribuut [ a mim:Attribuutsoort, mim:Gegevensgroep, "
                         "<http://www.w3.org/2002/07/owl#DatatypeProperty> ; mim:naam \"nummer\" ] .\n"),
         "turtle",
         "Het element \"nummer\" (zonder IRI), waarnaar het element \"Fiets\" (\"urn:uuid:3\") verwijst met "
         "mim:attribuut, heeft meer dan één rdf:type van MIM: mim:Attribuutsoort en mim:Gegevensgroep."},
        {written("twee-doelen.ttl", Fiets + "[] a mim:Relatiesoort; mim:naam \"staat in\"; mim:bron <urn:uuid:3>;\n"
                                            "  mim:doel <urn:uuid:3>, <urn:uuid:5> .\n"
                                            "<urn:uuid:5> a mim:Objecttype; mim:naam \"Stalling\" .\n"
                                            "<urn:uuid:2> mim:bevatModelelement <urn:uuid:5> .\n"),
         "turtle", "Het element \"staat in\" (zonder IRI) heeft meer dan één mim:doel; in MIM heeft het er één."},
        // Two datatypes of the vocabulary: neither wins.
        {written("twee-typen.ttl", Fiets +
                                       "<urn:uuid:3> mim:attribuut <urn:uuid:6> .\n"
                                       "<urn:uuid:6> a mim:Attribuutsoort; mim:naam \"nummer\"; mim:type mim:Integer, "
                                       "mim:CharacterString .\n"),
         "turtle",
         "Het element \"nummer\" (\"urn:uuid:6\"), waarnaar het element \"Fiets\" (\"urn:uuid:3\") verwijst met "
         "mim:attribuut, heeft meer dan één mim:type; in MIM heeft het er één."},
        // The parser's own words, with the line break it quotes shown as \n.
        {written("regel.ttl", Prefixes + "<urn:a> a mim\n:Informatiemodel .\n"), "turtle",
         "Het bestand is geen geldige RDF in het gekozen formaat (regel 2): Expected ':', found '\\n'."},
        {written("lang.jsonld", longLiteral), "json-ld",
         "Het bestand bevat een tekst van meer dan 20.000.000 tekens, langer dan het programma als JSON-LD kan "
         "inlezen (regel 1)."},
        {written("stuurteken.jsonld", R"({"@id": "urn:uuid:1\u0001", "@type": "urn:x"})"), "json-ld",
         "Het bestand bevat een IRI met een stuurteken of spatie (U+0001), die geen RDF-IRI kan bevatten: "
         "\"urn:uuid:1\\u0001\"."},
        {written("stuurteken.ttl", "<urn:a> <urn:b> \"een \\u0002 teken\" .\n"), "turtle",
         "Het bestand bevat een tekst met het teken U+0002, dat een model niet kan bevatten."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QString target = out("target.xml");
        const test::TPipeRun run = test::RunModelpipe({"import", c.input, c.format, target});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.errors.trimmed(), c.message);
        EXPECT_FALSE(run.errors.contains("urn:x-trevolo:blank")) << "an IRI the file does not hold";
        EXPECT_FALSE(QFile::exists(target));
    }
}

// An empty informatiemodeltype (every new model has one until it is filled in) is a missing value: no triple, and
// the model reads back with the empty element.
TEST_F(RdfFromOtherTools, EmptyInformatiemodeltypeWritesNoTriple) {
    QString model = test::ReadTextFile(test::SourcePath("voorbeelden/fietsenstalling-relatiesoort.xml"));
    const qsizetype before = model.size();
    model.replace("<mim:informatiemodeltype>Conceptueel</mim:informatiemodeltype>",
                  "<mim:informatiemodeltype></mim:informatiemodeltype>");
    ASSERT_NE(model.size(), before);
    test::WriteTextFile(out("leeg.xml"), model);
    ASSERT_EQ(test::RunModelpipe({"export", out("leeg.xml"), "n-triples", out("leeg.nt")}).exitCode, 0);
    const QString triples = test::ReadTextFile(out("leeg.nt"));
    EXPECT_TRUE(triples.contains("#relatiemodelleringstype>"));
    EXPECT_FALSE(triples.contains("#informatiemodeltype>")) << triples.toStdString();

    const test::TPipeRun back = test::RunModelpipe({"import", out("leeg.nt"), "n-triples", out("terug.xml")});
    ASSERT_EQ(back.exitCode, 0) << back.errors.toStdString();
    const DomDocument doc = LoadDocumentFromFile(out("terug.xml"));
    const QList<DomNode> type = doc.selectNodes("/mim:Informatiemodel/mim:informatiemodeltype");
    ASSERT_EQ(type.size(), 1);
    EXPECT_EQ(type.first().text(), QString());
}

} // namespace
