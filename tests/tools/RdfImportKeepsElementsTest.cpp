// RDF that is legal but not shaped like the program's own export: an import keeps every MIM element of the file, or
// names in the conversion report each one it leaves out, or refuses the file with a sentence that names it. And an
// RDF export that cannot be written says which element stops it, and writes nothing broken. All through the test
// tool, which opens and exports as the window does.

#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelContent.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// The ids that more than one element of the document carries.
QStringList repeatedIds(const DomDocument& doc) {
    QSet<QString> seen;
    QStringList repeated;
    for (const DomNode& id : doc.selectNodes("//@id")) {
        if (seen.contains(id.text())) {
            repeated.append(id.text());
        }
        seen.insert(id.text());
    }
    return repeated;
}

// The conversion messages that modelpipe printed ("CODE<TAB>text", as the window shows them: the line and column of
// a message are a place in the program's stylesheet, which means nothing to the modeller), as "CODE text".
QStringList reportLines(const QString& errors) {
    QStringList lines;
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.first() == "WARN" || fields.first() == "FATAL") {
            EXPECT_EQ(fields.size(), 2) << line.toStdString();
            lines.append(fields.first() + u' ' + fields.last());
        }
    }
    return lines;
}

class RdfImport : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString fixture(const QString& name) { return test::FixturePath("rdf/import/" + name); }
    QString written(const QString& name, const QString& content) {
        test::WriteTextFile(dir.filePath(name), content);
        return dir.filePath(name);
    }
    // Imports the file as File > Open reads that format; the model, and what the tool printed.
    DomDocument imported(const QString& file, const char* format, test::TPipeRun* run = nullptr) {
        static int count = 0;
        const QString target = dir.filePath(QStringLiteral("import-%1.xml").arg(++count));
        const test::TPipeRun result = test::RunModelpipe({"import", file, format, target});
        if (run) {
            *run = result;
        }
        EXPECT_EQ(result.exitCode, 0) << file.toStdString() << ": " << result.errors.toStdString();
        return result.exitCode == 0 ? LoadDocumentFromFile(target) : DomDocument();
    }
};

// Roles and attribute types named by blank nodes, in Turtle and in the nested RDF/XML that other tools write: each
// blank node is an element of its own, and the model is the one that the same graph with IRIs gives.
TEST_F(RdfImport, BlankNodesBecomeElementsOfTheirOwn) {
    const QStringList expected = test::ModelContent(imported(fixture("winkel.ttl"), "turtle"), true);
    ASSERT_TRUE(
        expected.contains("/Informatiemodel[Winkel]/packages/Domein[Verkoop]/objecttypen/Objecttype[Klant]/"
                          "relatiesoorten/Relatiesoort[bestelt]/relatierollen/Bron[besteller]/naam = besteller"))
        << expected.join('\n').toStdString();
    const struct {
        const char* file;
        const char* format;
    } cases[] = {
        {"winkel-rollen-blank.ttl", "turtle"},
        {"winkel-rollen-blank.rdf", "rdf-xml"},
        {"winkel-attributen-blank.ttl", "turtle"},
        {"winkel-attributen-blank.rdf", "rdf-xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::TPipeRun run;
        const DomDocument doc = imported(fixture(c.file), c.format, &run);
        EXPECT_EQ(test::ModelContent(doc, true).join('\n').toStdString(), expected.join('\n').toStdString());
        EXPECT_EQ(repeatedIds(doc), QStringList());
        EXPECT_EQ(reportLines(run.errors), QStringList());
    }
}

// ot:order and role:order are two elements: two ids, and the relation points at the object type, not at itself.
TEST_F(RdfImport, TwoIrisWithOneLocalNameGiveTwoIds) {
    const DomDocument doc = imported(fixture("een-lokale-naam.ttl"), "turtle");
    EXPECT_EQ(repeatedIds(doc), QStringList());
    const QStringList content = test::ModelContent(doc, true);
    EXPECT_TRUE(
        content.contains("/Informatiemodel[Orders]/packages/Domein[Orders]/objecttypen/Objecttype[Orderregel]/"
                         "relatiesoorten/Relatiesoort[hoort bij]/doel/ObjecttypeRef = Order -> Objecttype:Order"))
        << content.join('\n').toStdString();
}

// An element of a kind that MIM does not know is left out, and so is everything it holds: each is named in the report
// with its name, IRI, the kind the file gave it and the element that refers to it. Every other element is read as
// before.
TEST_F(RdfImport, AnElementLeftOutIsNamedInTheReport) {
    const QString winkel = test::ReadTextFile(fixture("winkel.ttl"));
    const QString w = QStringLiteral("http://example.org/winkel#");
    const QString klant = "\"Klant\" (\"" + w + "klant\")";
    const QString geleverdAan = "\"geleverd aan\" (\"" + w + "geleverdAan\")";
    const struct {
        const char* name;
        QString from;
        QString to;
        int leftOut; // elements of winkel.ttl that the import no longer holds
        QStringList report;
    } cases[] = {
        {"typo in a kind",
         "w:klantnaam a mim:Attribuutsoort",
         "w:klantnaam a mim:Attribuutsort",
         1,
         {"WARN Het element \"naam\" (\"" + w + "klantnaam\") van soort mim:Attribuutsort, waarnaar het element " +
          klant + " verwijst met mim:attribuut, is niet ingelezen: MIM kent die soort niet."}},
        {"relation of an unknown kind",
         "w:geleverdAan a mim:Relatiesoort",
         "w:geleverdAan a mim:RelatieSoort",
         3,
         {"WARN Het element \"geleverd aan\" (\"" + w +
              "geleverdAan\") van soort mim:RelatieSoort is niet ingelezen: MIM kent die soort niet.",
          "WARN Het element \"levering\" (\"" + w + "levering\") van soort mim:RelatierolBron, waarnaar het element " +
              geleverdAan +
              " verwijst met mim:relatierol, is niet ingelezen: het hoort bij geen element dat is "
              "ingelezen.",
          "WARN Het element \"ontvanger\" (\"" + w +
              "ontvanger\") van soort mim:RelatierolDoel, waarnaar het element " + geleverdAan +
              " verwijst met mim:relatierol, is niet ingelezen: het hoort bij geen element dat is "
              "ingelezen."}},
        // A blank node has no IRI to name, but the element that refers to it has; the role it replaced is now in no
        // relation.
        {"blank node of an unknown kind",
         "mim:relatierol w:besteller, w:bestelling .",
         "mim:relatierol [ a mim:RelatierolBronn ; mim:naam \"koper\" ], w:bestelling .",
         1,
         {"WARN Het element \"koper\" (zonder IRI) van soort mim:RelatierolBronn, waarnaar het element \"bestelt\" "
          "(\"" +
              w + "bestelt\") verwijst met mim:relatierol, is niet ingelezen: MIM kent die soort niet.",
          "WARN Het element \"besteller\" (\"" + w +
              "besteller\") van soort mim:RelatierolBron is niet ingelezen: het hoort bij geen element dat is "
              "ingelezen."}},
        // A kind of an older MIM vocabulary is read by its name where an element holds it; one that no element holds
        // is named as well.
        {"kind of another MIM vocabulary in no package",
         "w:klantnummer a mim:Attribuutsoort",
         "w:leverancier a <http://bp4mc2.org/def/mim#Objecttype> ; mim:naam \"Leverancier\" .\n"
         "w:klantnummer a mim:Attribuutsoort",
         0,
         {"WARN Het element \"Leverancier\" (\"" + w +
          "leverancier\") van soort \"http://bp4mc2.org/def/mim#Objecttype\" is niet ingelezen: het hoort bij geen "
          "element dat is ingelezen."}},
        // Its attribute type is Klant's as well, and stays there.
        {"object type of an unknown kind",
         "w:klantnummer a mim:Attribuutsoort",
         "w:leverancier a mim:ObjectType ; mim:naam \"Leverancier\" ; mim:attribuut w:klantnummer .\n"
         "w:verkoop mim:bevatModelelement w:leverancier .\n"
         "w:klantnummer a mim:Attribuutsoort",
         0,
         {"WARN Het element \"Leverancier\" (\"" + w +
          "leverancier\") van soort mim:ObjectType, waarnaar het element "
          "\"Verkoop\" (\"" +
          w + "verkoop\") verwijst met mim:bevatModelelement, is niet ingelezen: MIM kent die soort niet."}},
    };
    const qsizetype elements = imported(fixture("winkel.ttl"), "turtle").selectNodes("//*[@id]").size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = winkel;
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        test::TPipeRun run;
        const DomDocument doc = imported(written("variant.ttl", text), "turtle", &run);
        EXPECT_EQ(reportLines(run.errors), c.report);
        EXPECT_EQ(doc.selectNodes("//*[@id]").size(), elements - c.leftOut);
    }
}

// A package of a kind MIM does not know takes with it all it holds; the report names every element that is not read,
// in Dutch, and none of its lines is a position in a stylesheet.
TEST_F(RdfImport, EveryElementOfAnUnknownPackageIsNamed) {
    QString text = test::ReadTextFile(fixture("winkel.ttl"));
    text.replace("w:verkoop a mim:Domein", "w:verkoop a mim:Domain");
    test::TPipeRun run;
    const DomDocument doc = imported(written("domain.ttl", text), "turtle", &run);
    const QStringList report = reportLines(run.errors);
    EXPECT_TRUE(report.contains("WARN Het element \"Verkoop\" (\"http://example.org/winkel#verkoop\") van soort "
                                "mim:Domain, waarnaar het element \"Winkel\" (\"http://example.org/winkel#model\") "
                                "verwijst met mim:bevatModelelement, is niet ingelezen: MIM kent die soort niet."))
        << report.join('\n').toStdString();
    for (const char* name : {"Klant", "Order", "klantnummer", "naam", "ordernummer", "besteldatum", "bestelt",
                             "besteller", "bestelling", "geleverd aan", "levering", "ontvanger"}) {
        EXPECT_EQ(
            report.filter(QStringLiteral("WARN Het element \"%1\" (\"http://example.org/winkel#").arg(name)).size(), 1)
            << name;
    }
    EXPECT_EQ(report.size(), 13);
    EXPECT_EQ(doc.selectNodes("//*[@id]").size(), 1) << "the information model alone";
}

// A property that holds one value in MIM keeps one when the file gives several: the first value without a language
// tag or tagged Dutch, else the first value. Every other value is named in the report with its element and property,
// unless it is the same text. A property that may repeat (begrip) keeps all its values.
TEST_F(RdfImport, ASingleValuedPropertyKeepsOneValueAndNamesTheOthers) {
    const QString winkel = test::ReadTextFile(fixture("winkel.ttl"));
    const QString w = QStringLiteral("http://example.org/winkel#");
    const QString model = "\"Winkel\" (\"" + w + "model\")";
    const QString klant = "\"Klant\" (\"" + w + "klant\"), waarnaar het element \"Verkoop\" (\"" + w +
                          "verkoop\") verwijst met mim:bevatModelelement,";
    const struct {
        const char* name;
        QString from;
        QString to;
        const char* xpath;
        QStringList values;
        QStringList report;
    } cases[] = {
        {"a name without language tag beside an English one",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Shop\"@en, \"Winkel\" ;",
         "/mim:Informatiemodel/mim:naam",
         {"Winkel"},
         {"WARN Het element " + model +
          " heeft meer dan één mim:naam; alleen \"Winkel\" is ingelezen, niet "
          "\"Shop\"@en."}},
        {"a Dutch name among others",
         "mim:naam \"Klant\" ;",
         "mim:naam \"Customer\"@en, \"Klant\"@nl-NL, \"Kunde\"@de ;",
         "//mim:Objecttype[mim:attribuutsoorten/mim:Attribuutsoort/mim:naam = 'klantnummer']/mim:naam",
         {"Klant"},
         {"WARN Het element " + klant +
              " heeft meer dan één mim:naam; alleen \"Klant\"@nl-NL is ingelezen, niet "
              "\"Customer\"@en.",
          "WARN Het element " + klant +
              " heeft meer dan één mim:naam; alleen \"Klant\"@nl-NL is ingelezen, niet "
              "\"Kunde\"@de."}},
        {"no name in Dutch or without a tag",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Shop\"@en, \"Laden\"@de ;",
         "/mim:Informatiemodel/mim:naam",
         {"Shop"},
         {"WARN Het element \"Shop\" (\"" + w +
          "model\") heeft meer dan één mim:naam; alleen \"Shop\"@en is ingelezen, niet \"Laden\"@de."}},
        {"the same text twice",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Winkel\"@nl, \"Winkel\" ;",
         "/mim:Informatiemodel/mim:naam",
         {"Winkel"},
         {}},
        {"two cardinalities",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ;",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\", \"0..*\" ;",
         "//mim:Attribuutsoort[mim:naam = 'klantnummer']/mim:kardinaliteit",
         {"1"},
         {"WARN Het element \"klantnummer\" (\"" + w + "klantnummer\"), waarnaar het element \"Klant\" (\"" + w +
          "klant\") verwijst met mim:attribuut, heeft meer dan één mim:kardinaliteit; alleen \"1\" is ingelezen, niet "
          "\"0..*\"."}},
        {"two definitions",
         "mim:naam \"Klant\" ;",
         "mim:naam \"Klant\" ;\n    mim:definitie \"Someone who buys.\"@en, \"Iemand die koopt.\" ;",
         "//mim:Objecttype[mim:naam = 'Klant']/mim:definitie",
         {"Iemand die koopt."},
         {"WARN Het element " + klant +
          " heeft meer dan één mim:definitie; alleen \"Iemand die koopt.\" is "
          "ingelezen, niet \"Someone who buys.\"@en."}},
        {"two aggregation types",
         "mim:naam \"bestelt\" ;",
         "mim:naam \"bestelt\" ;\n    mim:aggregatietype mim:Gedeeld, mim:Compositie ;",
         "//mim:Relatiesoort[mim:naam = 'bestelt']/mim:aggregatietype",
         {"Gedeeld"},
         {"WARN Het element \"bestelt\" (\"" + w +
          "bestelt\") heeft meer dan één mim:aggregatietype; alleen "
          "mim:Gedeeld is ingelezen, niet mim:Compositie."}},
        {"begrip stays plural",
         "mim:naam \"Order\" ;",
         "mim:naam \"Order\" ;\n    mim:begripsterm \"order\", \"bestelling\" ;\n"
         "    mim:begrip <http://example.org/begrip/order>, <http://example.org/begrip/bestelling> ;",
         "//mim:Objecttype[mim:naam = 'Order']/mim:begrip",
         {"order", "bestelling", "http://example.org/begrip/order", "http://example.org/begrip/bestelling"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = winkel;
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        test::TPipeRun run;
        const DomDocument doc = imported(written("waarden.ttl", text), "turtle", &run);
        QStringList values;
        for (const DomNode& node : doc.selectNodes(c.xpath)) {
            values.append(node.text());
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(reportLines(run.errors), c.report);
    }
}

// An element that the file puts under two parents is written once, under the first of them in the model's order; the
// report names it and the parent it is not under. Blank nodes are no exception.
TEST_F(RdfImport, AnElementUnderTwoParentsIsWrittenOnce) {
    const QString w = QStringLiteral("http://example.org/winkel#");
    const auto twoParents = [&](const QString& element, const QString& kind, const QString& kept,
                                const QString& notUnder) {
        return "WARN Het element " + element + " van soort mim:" + kind +
               " hoort bij meer dan één element; het is alleen ingelezen bij het element " + kept +
               ", niet bij het element " + notUnder + ".";
    };
    const QString klant = "\"Klant\" (\"" + w + "klant\")";
    const QString order = "\"Order\" (\"" + w + "order\")";
    const struct {
        const char* name;
        const char* file;
        QString from;
        QString to;
        const char* kept; // the element, under the parent that keeps it
        int added;        // elements more than the file without the change has
        QStringList report;
    } cases[] = {
        {"an attribute type of two object types",
         "winkel.ttl",
         "mim:attribuut w:ordernummer, w:besteldatum .",
         "mim:attribuut w:ordernummer, w:besteldatum, w:klantnummer .",
         "//mim:Objecttype[mim:naam = 'Klant']/mim:attribuutsoorten/mim:Attribuutsoort[mim:naam = 'klantnummer']",
         0,
         {twoParents("\"klantnummer\" (\"" + w + "klantnummer\")", "Attribuutsoort", klant, order)}},
        {"an object type in two packages",
         "winkel.ttl",
         "mim:bevatModelelement w:verkoop .",
         "mim:bevatModelelement w:verkoop, w:inkoop .\n"
         "w:inkoop a mim:Domein ; mim:naam \"Inkoop\" ; mim:bevatModelelement w:order .",
         "//mim:Domein[mim:naam = 'Verkoop']/mim:objecttypen/mim:Objecttype[mim:naam = 'Order']",
         1,
         {twoParents(order, "Objecttype", "\"Verkoop\" (\"" + w + "verkoop\")", "\"Inkoop\" (\"" + w + "inkoop\")")}},
        {"a blank node referred to twice",
         "winkel-attributen-blank.ttl",
         "mim:type mim:CharacterString ] .",
         "mim:type mim:CharacterString ], _:besteldatum .",
         "//mim:Objecttype[mim:naam = 'Klant']/mim:attribuutsoorten/mim:Attribuutsoort[mim:naam = 'besteldatum']",
         0,
         {twoParents("\"besteldatum\" (zonder IRI)", "Attribuutsoort", klant, order)}},
        {"a relation with two sources",
         "winkel.ttl",
         "mim:bron w:klant ;",
         "mim:bron w:klant, w:order ;",
         "//mim:Objecttype[mim:naam = 'Klant']/mim:relatiesoorten/mim:Relatiesoort[mim:naam = 'bestelt']",
         0,
         {twoParents("\"bestelt\" (\"" + w + "bestelt\")", "Relatiesoort", klant, order)}},
    };
    const qsizetype elements = imported(fixture("winkel.ttl"), "turtle").selectNodes("//*[@id]").size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = test::ReadTextFile(fixture(c.file));
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        test::TPipeRun run;
        const DomDocument doc = imported(written("ouders.ttl", text), "turtle", &run);
        EXPECT_EQ(repeatedIds(doc), QStringList());
        EXPECT_EQ(doc.selectNodes("//*[@id]").size(), elements + c.added);
        EXPECT_EQ(doc.selectNodes(c.kept).size(), 1);
        EXPECT_EQ(reportLines(run.errors), c.report);
    }
}

// A tool that writes MIM and OWL together gives elements OWL and RDFS types beside their MIM kind, and OWL statements
// of their own: the model is the one without them, and nothing is reported.
TEST_F(RdfImport, TypesOfOtherVocabulariesAreNoModelElements) {
    const QStringList expected = test::ModelContent(imported(fixture("winkel.ttl"), "turtle"), true);
    test::TPipeRun run;
    const DomDocument doc = imported(fixture("winkel-owl.ttl"), "turtle", &run);
    EXPECT_EQ(test::ModelContent(doc, true).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(reportLines(run.errors), QStringList());
}

// Relative IRIs in Turtle resolve as they do in RDF/XML; a graph that two named graphs hold is read once.
TEST_F(RdfImport, OtherSyntaxesReadTheGraphAsRdfXmlDoes) {
    const QStringList relative = test::ModelContent(imported(fixture("relatief.rdf"), "rdf-xml"), true);
    ASSERT_TRUE(relative.contains("/Informatiemodel[Relatief]/packages/Domein[Kern]/objecttypen/Objecttype[Ding]/"
                                  "attribuutsoorten/Attribuutsoort[nummer]/type/Datatype = Integer"))
        << relative.join('\n').toStdString();
    EXPECT_EQ(test::ModelContent(imported(fixture("relatief.ttl"), "turtle"), true), relative);

    test::RecordingDialogs dialogs;
    const QString triples = GetJavaAPI().ConvertRDF(test::ReadTextFile(fixture("winkel.ttl")), "turtle", "n-triples");
    ASSERT_FALSE(triples.isEmpty());
    QString quads;
    QString trig;
    for (const QString graph : {"urn:x-test:eerste", "urn:x-test:tweede"}) {
        trig += '<' + graph + "> {\n";
        for (QString triple : triples.split(u'\n', Qt::SkipEmptyParts)) {
            triple.chop(1); // the full stop
            quads += triple + '<' + graph + "> .\n";
            trig += triple + ".\n";
        }
        trig += "}\n";
    }
    const QStringList expected = test::ModelContent(imported(fixture("winkel.ttl"), "turtle"), true);
    for (const auto& [file, format] :
         {std::pair{written("twee.nq", quads), "n-quads"}, std::pair{written("twee.trig", trig), "trig"}}) {
        SCOPED_TRACE(format);
        const DomDocument doc = imported(file, format);
        EXPECT_EQ(test::ModelContent(doc, true), expected);
        EXPECT_EQ(repeatedIds(doc), QStringList());
    }
}

// Files that hold nothing, or no text, are told so in Dutch on every road, before any parser has its say.
TEST_F(RdfImport, EmptyAndBinaryFilesAreToldSo) {
    QByteArray binary("\x7f"
                      "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00>\x00",
                      20);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* sentence;
    } files[] = {
        {"leeg", QByteArray(), "is leeg"},
        {"bom", QByteArray("\xEF\xBB\xBF"), "is leeg"},
        {"witruimte", QByteArray(" \n\t\r\n"), "is leeg"},
        {"utf16-bom", QByteArray("\xFF\xFE \x00\n\x00", 6), "is leeg"},
        {"binair", binary, "is geen tekst"},
    };
    for (const auto& f : files) {
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        for (const char* format : {"xml", "rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig", "trix"}) {
            SCOPED_TRACE(std::string(f.name) + " as " + format);
            const test::TPipeRun run = test::RunModelpipe({"import", file.fileName(), format, dir.filePath("x.xml")});
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.startsWith(QStringLiteral("Het bestand %1 %2").arg(file.fileName(), f.sentence)))
                << run.errors.toStdString();
        }
        // Open, where the document element decides between MIM XML and RDF/XML.
        const test::TPipeRun run = test::RunModelpipe({"validate", file.fileName()});
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("Het bestand %1 %2").arg(file.fileName(), f.sentence)))
            << run.errors.toStdString();
    }
}

class RdfExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The example model with one change.
    QString variant(const QString& from, const QString& to) {
        QString model = test::ReadTextFile(test::SourcePath("voorbeelden/fietsenstalling-relatiesoort.xml"));
        EXPECT_TRUE(model.contains(from)) << from.toStdString();
        model.replace(from, to);
        const QString path = dir.filePath("model.xml");
        test::WriteTextFile(path, model);
        return path;
    }
};

const char* const RdfFormats[] = {"rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig", "trix"};

// A model that RDF cannot express as it stands stops every RDF export with one sentence that names the element, its
// kind and its place as the validation list does; nothing is written.
TEST_F(RdfExport, AModelThatCannotBeWrittenNamesTheElement) {
    const QString typeRef = "xlink:href=\"#5c0e7a52-1f0b-4d3e-9a61-0b7a3c2d1e03\">Fietstype";
    const QString unresolved = "Het model kan niet als RDF worden geschreven: de verwijzing \"Fietstype\" in Type van "
                               "attribuutsoort \"type\" wijst naar geen element van het model "
                               "(/Domein:Stallingen/Objecttype:Fiets/Attribuutsoort:type/Type).";
    const struct {
        const char* name;
        QString from;
        QString to;
        QString message;
    } cases[] = {
        {"generalisation without supertype", "<mim:naam>Fiets</mim:naam>",
         "<mim:naam>Fiets</mim:naam><mim:supertypen><mim:GeneralisatieObjecttypen id=\"g1\"><mim:supertype/>"
         "</mim:GeneralisatieObjecttypen></mim:supertypen>",
         "Het model kan niet als RDF worden geschreven: de generalisatie van objecttype \"Fiets\" heeft geen "
         "supertype (/Domein:Stallingen/Objecttype:Fiets/Generalisatie/Supertype)."},
        {"reference without target", typeRef, "xlink:href=\"\">Fietstype", unresolved},
        {"reference to nothing", typeRef, "xlink:href=\"#bestaat-niet\">Fietstype", unresolved},
        {"relation to nothing", "xlink:href=\"#5c0e7a52-1f0b-4d3e-9a61-0b7a3c2d1e30\">Stalling",
         "xlink:href=\"#weg\">Stalling",
         "Het model kan niet als RDF worden geschreven: de verwijzing \"Stalling\" in Doel van relatiesoort "
         "\"staatIn\" wijst naar geen element van het model (/Domein:Stallingen/Objecttype:Fiets/"
         "Relatiesoort:staatIn/Doel)."},
    };
    for (const auto& c : cases) {
        const QString model = variant(c.from, c.to);
        for (const char* format : RdfFormats) {
            SCOPED_TRACE(std::string(c.name) + " as " + format);
            const QString target = dir.filePath(QStringLiteral("export.%1").arg(format));
            const test::TPipeRun run = test::RunModelpipe({"export", model, format, target});
            EXPECT_NE(run.exitCode, 0);
            EXPECT_EQ(run.errors.trimmed(), c.message);
            EXPECT_FALSE(QFile::exists(target));
        }
    }
}

// An attribute type whose type is not chosen yet is written without one: no IRI made of nothing, so the export opens
// again and the type comes back empty, in every syntax.
TEST_F(RdfExport, AnEmptyTypeIsNoIri) {
    const QString model = variant(
        "<mim-ref:DatatypeRef xlink:href=\"#5c0e7a52-1f0b-4d3e-9a61-0b7a3c2d1e03\">Fietstype</mim-ref:DatatypeRef>",
        QString());
    for (const char* format : RdfFormats) {
        SCOPED_TRACE(format);
        const QString target = dir.filePath(QStringLiteral("export.%1").arg(format));
        const test::TPipeRun run = test::RunModelpipe({"export", model, format, target});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QByteArray written = test::ReadBytes(target);
        EXPECT_FALSE(written.contains("urn:uuid:>") || written.contains("urn:uuid:\"") ||
                     written.contains("rdf:resource=\"\"") || written.contains("<>"));
        const QString back = dir.filePath(QStringLiteral("back-%1.xml").arg(format));
        const test::TPipeRun read = test::RunModelpipe({"import", target, format, back});
        ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
        const DomDocument doc = LoadDocumentFromFile(back);
        EXPECT_EQ(doc.selectNodes("//mim:Attribuutsoort[mim:naam = 'type']/mim:type[not(*)]").size(), 1);
    }
}

// The published order system, which names its roles and two of its attributes by blank nodes and has two elements
// with the local name "order", opens with every role and attribute once when a model and a package hold it.
TEST(RdfImportRealData, OrderSystemOpensWithEveryRoleAndAttributeOnce) {
    const QString path = test::RealDataPath("rdf/models/ordersysteem-mim.ttl");
    SKIP_WITHOUT_REAL_DATA(path);
    QTemporaryDir dir;
    QString text = test::ReadTextFile(path);
    text += "\n<http://example.org/model> a mim:Informatiemodel ; mim:naam \"Ordersysteem\" ;\n"
            "    mim:relatiemodelleringstype mim:RelatiesoortLeidend ;\n"
            "    mim:bevatModelelement <http://example.org/model#orders> .\n"
            "<http://example.org/model#orders> a mim:Domein ; mim:naam \"Orders\" ;\n"
            "    mim:bevatModelelement ot:order, ot:orderregel, ot:klant, vt:onummer, vt:knummer, vt:regelnummer .\n";
    test::WriteTextFile(dir.filePath("ordersysteem.ttl"), text);
    const QString target = dir.filePath("ordersysteem.xml");
    const test::TPipeRun run = test::RunModelpipe({"import", dir.filePath("ordersysteem.ttl"), "turtle", target});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(reportLines(run.errors), QStringList());
    const DomDocument doc = LoadDocumentFromFile(target);
    EXPECT_EQ(repeatedIds(doc), QStringList());
    // The file names its elements with rdfs:label, which is no MIM name: they are counted by kind and owner.
    const struct {
        const char* xpath;
        int count;
    } expected[] = {
        {"//mim:Objecttype", 3},
        {"//mim:PrimitiefDatatype", 3},
        {"//mim:Attribuutsoort", 3},
        {"//mim:Objecttype/mim:attribuutsoorten/mim:Attribuutsoort", 3},
        {"//mim:Relatiesoort", 2},
        {"//mim:Relatiesoort/mim:relatierollen/mim:Bron", 2},
        {"//mim:Relatiesoort/mim:relatierollen/mim:Doel", 2},
        {"//mim:Attribuutsoort/mim:type/mim-ref:DatatypeRef", 3},
        {"//mim:Relatiesoort/mim:doel/mim-ref:ObjecttypeRef", 2},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(doc.selectNodes(e.xpath).size(), e.count) << e.xpath;
    }
    // Every reference points at an element of the model, and at one of the right kind.
    for (const DomNode& reference :
         doc.selectNodes("//mim:doel/mim-ref:ObjecttypeRef | //mim:type/mim-ref:DatatypeRef")) {
        const DomNode target = ResolveHref(reference);
        ASSERT_FALSE(target.isNull()) << reference.attribute("xlink:href").toStdString();
        EXPECT_EQ(target.localName(), reference.localName() == "ObjecttypeRef" ? "Objecttype" : "PrimitiefDatatype");
    }
}

} // namespace
