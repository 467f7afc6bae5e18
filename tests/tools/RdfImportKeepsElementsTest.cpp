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
#include <QRegularExpression>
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
        lastImport = target;
        return result.exitCode == 0 ? LoadDocumentFromFile(target) : DomDocument();
    }
    QString lastImport;
    // winkel.ttl with each text of `from` replaced by the text of `to` at the same place, imported as Turtle.
    DomDocument importedWinkel(const QStringList& from, const QStringList& to, test::TPipeRun* run) {
        QString text = test::ReadTextFile(fixture("winkel.ttl"));
        for (qsizetype i = 0; i < from.size(); ++i) {
            EXPECT_TRUE(text.contains(from[i])) << from[i].toStdString();
            text.replace(from[i], to[i]);
        }
        return imported(written("variant.ttl", text), "turtle", run);
    }
    // The last model imported, saved as File > Save writes a model opened from Turtle; what the tool printed when it
    // cannot.
    QString savedAsTurtle() {
        const QString target = lastImport + QStringLiteral(".ttl");
        const test::TPipeRun run = test::RunModelpipe({"export", lastImport, "turtle", target});
        return run.exitCode == 0 ? QString() : run.errors.trimmed() + QStringLiteral(" (exit %1)").arg(run.exitCode);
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
        // A generalisation belongs to its subtype: the line names no element that refers to the datatype.
        {"datatype in no package with a generalisation of its own",
         "w:klantnummer a mim:Attribuutsoort",
         "w:geld a mim:PrimitiefDatatype ; mim:naam \"Geld\" .\n"
         "w:gen a mim:Generalisatie ; mim:subtype w:geld ; mim:supertype mim:Decimal .\n"
         "w:klantnummer a mim:Attribuutsoort",
         0,
         {"WARN Het element \"Geld\" (\"" + w +
              "geld\") van soort mim:PrimitiefDatatype is niet ingelezen: het hoort bij geen element dat is "
              "ingelezen.",
          "WARN Het element zonder naam (\"" + w +
              "gen\") van soort mim:Generalisatie is niet ingelezen: het hoort bij geen element dat is ingelezen."}},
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
    const auto language = [](const QString& value) {
        return "WARN Het model bewaart geen taalcodes: de waarde " + value +
               " is zonder taalcode ingelezen, en opslaan schrijft haar zonder.";
    };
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
              "\"Kunde\"@de.",
          language("\"Klant\"@nl-NL")}},
        {"no name in Dutch or without a tag",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Shop\"@en, \"Laden\"@de ;",
         "/mim:Informatiemodel/mim:naam",
         {"Shop"},
         {"WARN Het element \"Shop\" (\"" + w +
              "model\") heeft meer dan één mim:naam; alleen \"Shop\"@en is ingelezen, niet \"Laden\"@de.",
          language("\"Shop\"@en")}},
        {"the same text twice",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Winkel\"@nl, \"Winkel\" ;",
         "/mim:Informatiemodel/mim:naam",
         {"Winkel"},
         {language("\"Winkel\"@nl")}},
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
        // Text wins over an IRI in a property that holds text; an IRI alone is named, and a value that MIM does not
        // know for a property that holds one of its values as well. A base URI is an IRI by nature.
        {"an IRI beside a name",
         "mim:naam \"Klant\" ;",
         "mim:naam <http://example.org/iri/klant>, \"Klant\" ;",
         "//mim:Objecttype[mim:attribuutsoorten/mim:Attribuutsoort/mim:naam = 'klantnummer']/mim:naam",
         {"Klant"},
         {"WARN Het element " + klant +
          " heeft meer dan één mim:naam; alleen \"Klant\" is ingelezen, niet \"http://example.org/iri/klant\"."}},
        {"an IRI beside a cardinality",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ;",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit <http://example.org/k/1>, \"0..*\" ;",
         "//mim:Attribuutsoort[mim:naam = 'klantnummer']/mim:kardinaliteit",
         {"0..*"},
         {"WARN Het element \"klantnummer\" (\"" + w + "klantnummer\"), waarnaar het element \"Klant\" (\"" + w +
          "klant\") verwijst met mim:attribuut, heeft meer dan één mim:kardinaliteit; alleen \"0..*\" is ingelezen, "
          "niet \"http://example.org/k/1\"."}},
        {"an IRI alone as a name",
         "mim:naam \"Winkel\" ;",
         "mim:naam <http://example.org/iri/winkel> ;",
         "/mim:Informatiemodel/mim:naam",
         {""},
         {"WARN Het element zonder naam (\"" + w +
          "model\") heeft als mim:naam de IRI \"http://example.org/iri/winkel\", waar MIM tekst verwacht; die is "
          "niet ingelezen."}},
        {"a base URI as an IRI",
         "mim:naam \"Winkel\" ;",
         "mim:naam \"Winkel\" ; mim:basisUri <http://example.org/winkel/> ;",
         "/mim:Informatiemodel/mim:basisURI",
         {"http://example.org/winkel/"},
         {}},
        {"an aggregation type that MIM does not know",
         "mim:naam \"bestelt\" ;",
         "mim:naam \"bestelt\" ;\n    mim:aggregatietype \"Gedeeld\" ;",
         "//mim:Relatiesoort[mim:naam = 'bestelt']/mim:aggregatietype",
         {"Geen"},
         {"WARN Het element \"bestelt\" (\"" + w +
          "bestelt\") heeft als mim:aggregatietype \"Gedeeld\", geen waarde die MIM kent; die is niet ingelezen."}},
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

// An element that no package lists but that a read element refers to (by its type, supertype, target, data group type,
// choice, or any other property of MIM) is read in the package of the first element that refers to it, in the model's
// order, and the report says where it was put: no reference of the model points at nothing, and the model is saved
// again as it was opened.
TEST_F(RdfImport, AnElementThatOnlyAReferenceReachesIsReadInTheReferrersPackage) {
    const QString w = QStringLiteral("http://example.org/winkel#");
    const auto named = [&](const QString& name, const QString& iri) {
        return "\"" + name + "\" (\"" + w + iri + "\")";
    };
    const auto placed = [&](const QString& element, const QString& kind, const QString& package,
                            const QString& referrer, const QString& property) {
        return "WARN Het element " + element + " van soort mim:" + kind +
               " staat in geen package dat is ingelezen; het is ingelezen in het package " + package +
               ", waar het element " + referrer + " ernaar verwijst met mim:" + property + ".";
    };
    const QString verkoop = named("Verkoop", "verkoop");
    const struct {
        const char* name;
        QStringList from;
        QStringList to;
        const char* xpath; // the element, in the package that holds it
        QStringList report;
    } cases[] = {
        {"a type",
         {"mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type mim:Integer"},
         {"mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type w:nummer .\n"
          "w:nummer a mim:PrimitiefDatatype ; mim:naam \"Nummer\""},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:datatypen/mim:PrimitiefDatatype[mim:naam = 'Nummer']",
         {placed(named("Nummer", "nummer"), "PrimitiefDatatype", verkoop, named("klantnummer", "klantnummer"),
                 "type")}},
        {"a supertype",
         {"mim:naam \"Order\" ;"},
         {"mim:naam \"Order\" .\nw:gen a mim:Generalisatie ; mim:subtype w:order ; mim:supertype w:document .\n"
          "w:document a mim:Objecttype ; mim:naam \"Document\" .\nw:order "},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:objecttypen/mim:Objecttype[mim:naam = 'Document']",
         {placed(named("Document", "document"), "Objecttype", verkoop, "zonder naam (\"" + w + "gen\")", "supertype")}},
        {"the target of a relation",
         {"mim:doel w:order ;"},
         {"mim:doel w:leverancier ;\n    .\nw:leverancier a mim:Objecttype ; mim:naam \"Leverancier\" .\nw:bestelt "},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:objecttypen/mim:Objecttype[mim:naam = 'Leverancier']",
         {placed(named("Leverancier", "leverancier"), "Objecttype", verkoop, named("bestelt", "bestelt"), "doel")}},
        {"the type of a data group",
         {"mim:attribuut w:klantnummer, w:klantnaam ."},
         {"mim:attribuut w:klantnummer, w:klantnaam ; mim:gegevensgroep w:adresgroep .\n"
          "w:adresgroep a mim:Gegevensgroep ; mim:naam \"adres\" ; mim:kardinaliteit \"1\" ;"
          " mim:gegevensgroeptype w:adres .\nw:adres a mim:Gegevensgroeptype ; mim:naam \"Adres\" ."},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:gegevensgroeptypen/mim:Gegevensgroeptype[mim:naam = 'Adres']",
         {placed(named("Adres", "adres"), "Gegevensgroeptype", verkoop, named("adres", "adresgroep"),
                 "gegevensgroeptype")}},
        {"the target of an external link",
         {"mim:attribuut w:klantnummer, w:klantnaam ."},
         {"mim:attribuut w:klantnummer, w:klantnaam .\nw:betreft a mim:ExterneKoppeling ; mim:naam \"betreft\" ;"
          " mim:bron w:klant ; mim:doel w:persoon .\nw:persoon a mim:Objecttype ; mim:naam \"Persoon\" ."},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:objecttypen/mim:Objecttype[mim:naam = 'Persoon']",
         {placed(named("Persoon", "persoon"), "Objecttype", verkoop, named("betreft", "betreft"), "doel")}},
        {"a choice of an object type",
         {"mim:attribuut w:klantnummer, w:klantnaam ."},
         {"mim:attribuut w:klantnummer, w:klantnaam, w:contact .\n"
          "w:contact a mim:Keuze ; mim:naam \"Contact\" ; mim:attribuut w:telefoon, w:email .\n"
          "w:telefoon a mim:Attribuutsoort ; mim:naam \"telefoon\" ; mim:type mim:CharacterString .\n"
          "w:email a mim:Attribuutsoort ; mim:naam \"email\" ; mim:type mim:CharacterString ."},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:keuzen/mim:Keuze[mim:naam = 'Contact']",
         {placed(named("Contact", "contact"), "Keuze", verkoop, named("Klant", "klant"), "attribuut")}},
        {"a datatype of a choice",
         {"mim:bevatModelelement w:klant, w:order ."},
         {"mim:bevatModelelement w:klant, w:order, w:contact .\n"
          "w:contact a mim:Keuze ; mim:naam \"Contact\" ; mim:type w:telefoonnummer, mim:CharacterString .\n"
          "w:telefoonnummer a mim:PrimitiefDatatype ; mim:naam \"Telefoonnummer\" ."},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:datatypen/mim:PrimitiefDatatype[mim:naam = 'Telefoonnummer']",
         {placed(named("Telefoonnummer", "telefoonnummer"), "PrimitiefDatatype", verkoop, named("Contact", "contact"),
                 "type")}},
        {"the object type of a role",
         {"w:bestelling a mim:RelatierolDoel ; mim:naam \"bestelling\" ."},
         {"w:bestelling a mim:RelatierolDoel ; mim:naam \"bestelling\" ; mim:doel w:orderboek .\n"
          "w:orderboek a mim:Objecttype ; mim:naam \"Orderboek\" ."},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:objecttypen/mim:Objecttype[mim:naam = 'Orderboek']",
         {placed(named("Orderboek", "orderboek"), "Objecttype", verkoop, named("bestelling", "bestelling"), "doel"),
          "WARN Het bestand bevat uitspraken van MIM die het model op die plaats niet kan bevatten: mim:doel bij "
          "mim:RelatierolDoel; ze zijn niet ingelezen, en opslaan schrijft ze niet."}},
        // What the element read so refers to is read in turn; the report follows the model's order, in which
        // datatypes come before object types.
        {"a chain of references",
         {"mim:doel w:order ;"},
         {"mim:doel w:leverancier ;\n    .\nw:leverancier a mim:Objecttype ; mim:naam \"Leverancier\" ;"
          " mim:attribuut w:levnr .\nw:levnr a mim:Attribuutsoort ; mim:naam \"levnr\" ; mim:type w:code .\n"
          "w:code a mim:Codelijst ; mim:naam \"Code\" .\nw:bestelt "},
         "//mim:Domein[mim:naam = 'Verkoop']/mim:datatypen/mim:Codelijst[mim:naam = 'Code']",
         {placed(named("Code", "code"), "Codelijst", verkoop, named("levnr", "levnr"), "type"),
          placed(named("Leverancier", "leverancier"), "Objecttype", verkoop, named("bestelt", "bestelt"), "doel")}},
        // Inkoop comes first in the model, though its attribute type comes last in the file.
        {"the first referrer in the model's order",
         {"mim:bevatModelelement w:verkoop .",
          "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type mim:Integer ."},
         {"mim:bevatModelelement w:inkoop, w:verkoop .\n"
          "w:inkoop a mim:Domein ; mim:naam \"Inkoop\" ; mim:bevatModelelement w:leverancier .",
          "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type w:nummer .\n"
          "w:nummer a mim:PrimitiefDatatype ; mim:naam \"Nummer\" .\n"
          "w:leverancier a mim:Objecttype ; mim:naam \"Leverancier\" ; mim:attribuut w:levnr .\n"
          "w:levnr a mim:Attribuutsoort ; mim:naam \"levnr\" ; mim:type w:nummer ."},
         "//mim:Domein[mim:naam = 'Inkoop']/mim:datatypen/mim:PrimitiefDatatype[mim:naam = 'Nummer']",
         {placed(named("Nummer", "nummer"), "PrimitiefDatatype", named("Inkoop", "inkoop"), named("levnr", "levnr"),
                 "type")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TPipeRun run;
        const DomDocument doc = importedWinkel(c.from, c.to, &run);
        EXPECT_EQ(doc.selectNodes(c.xpath).size(), 1);
        EXPECT_EQ(reportLines(run.errors), c.report);
        EXPECT_EQ(repeatedIds(doc), QStringList());
        for (const DomNode& reference : doc.selectNodes("//*[@xlink:href]")) {
            EXPECT_FALSE(ResolveHref(reference).isNull()) << reference.text().toStdString();
        }
        EXPECT_EQ(savedAsTurtle(), QString());
    }
}

// A reference to an IRI that the file does not describe as an element of MIM (no statements at all, or only those of
// another vocabulary) is left out and named with its element, property and IRI; an element that cannot be without it
// (a relation without its target, a generalisation without its supertype) is left out with it, and named.
TEST_F(RdfImport, AReferenceToWhatTheFileDoesNotDescribeIsNamedAndLeftOut) {
    const QString w = QStringLiteral("http://example.org/winkel#");
    const QString klantnummer = "\"klantnummer\" (\"" + w + "klantnummer\"), waarnaar het element \"Klant\" (\"" + w +
                                "klant\") verwijst met mim:attribuut,";
    const auto notDescribed = [&](const QString& element, const QString& property, const QString& iri) {
        return "WARN Het element " + element + " verwijst met mim:" + property + " naar \"" + iri +
               "\", maar het bestand beschrijft daar geen element van MIM; die verwijzing is niet ingelezen.";
    };
    const QString bestelt = "\"bestelt\" (\"" + w + "bestelt\")";
    const auto roleLeftOut = [&](const QString& name, const QString& kind) {
        return "WARN Het element \"" + name + "\" (\"" + w + name + "\") van soort mim:" + kind +
               ", waarnaar het element " + bestelt +
               " verwijst met mim:relatierol, is niet ingelezen: het hoort bij geen element dat is ingelezen.";
    };
    const struct {
        const char* name;
        QString from;
        QString to;
        const char* xpath; // what is left of the element
        int count;
        QStringList report;
    } cases[] = {
        {"a type that nothing describes",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type mim:Integer",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type w:NergensBeschreven",
         "//mim:Attribuutsoort[mim:naam = 'klantnummer']/mim:type[not(*)]",
         1,
         {notDescribed(klantnummer, "type", w + "NergensBeschreven")}},
        {"a type that only another vocabulary describes",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type mim:Integer .",
         "mim:naam \"klantnummer\" ; mim:kardinaliteit \"1\" ; mim:type w:Nummer .\n"
         "w:Nummer a <http://www.w3.org/2002/07/owl#Class> .",
         "//mim:Attribuutsoort[mim:naam = 'klantnummer']/mim:type[not(*)]",
         1,
         {notDescribed(klantnummer, "type", w + "Nummer"),
          "WARN Het bestand bevat uitspraken van andere vocabulaires dan MIM, die het model niet kan bevatten: "
          "rdf:type owl:Class; ze zijn niet ingelezen, en opslaan schrijft ze niet."}},
        {"an attribute type that nothing describes",
         "mim:attribuut w:klantnummer, w:klantnaam .",
         "mim:attribuut w:klantnummer, w:klantnaam, w:nergens .",
         "//mim:Objecttype[mim:naam = 'Klant']/mim:attribuutsoorten/mim:Attribuutsoort",
         2,
         {notDescribed("\"Klant\" (\"" + w + "klant\"), waarnaar het element \"Verkoop\" (\"" + w +
                           "verkoop\") verwijst met mim:bevatModelelement,",
                       "attribuut", w + "nergens")}},
        {"the target of a relation that nothing describes",
         "mim:doel w:order ;",
         "mim:doel w:nergens ;",
         "//mim:Relatiesoort[mim:naam = 'bestelt']",
         0,
         {"WARN Het element " + bestelt +
              " van soort mim:Relatiesoort is niet ingelezen: het verwijst met mim:doel "
              "naar \"" +
              w + "nergens\", maar het bestand beschrijft daar geen element van MIM.",
          roleLeftOut("besteller", "RelatierolBron"), roleLeftOut("bestelling", "RelatierolDoel")}},
        {"a relation without a target",
         "mim:doel w:order ;",
         "",
         "//mim:Relatiesoort[mim:naam = 'bestelt']",
         0,
         {"WARN Het element " + bestelt + " van soort mim:Relatiesoort is niet ingelezen: het heeft geen mim:doel.",
          roleLeftOut("besteller", "RelatierolBron"), roleLeftOut("bestelling", "RelatierolDoel")}},
        {"a supertype that nothing describes",
         "mim:naam \"Order\" ;",
         "mim:naam \"Order\" .\nw:gen a mim:Generalisatie ; mim:subtype w:order ; mim:supertype w:nergens .\nw:order ",
         "//mim:Objecttype[mim:naam = 'Order']/mim:supertypen",
         0,
         {"WARN Het element zonder naam (\"" + w + "gen\") van soort mim:Generalisatie is niet ingelezen: het " +
          "verwijst met mim:supertype naar \"" + w +
          "nergens\", maar het bestand beschrijft daar geen element van MIM."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TPipeRun run;
        const DomDocument doc = importedWinkel({c.from}, {c.to}, &run);
        EXPECT_EQ(doc.selectNodes(c.xpath).size(), c.count);
        EXPECT_EQ(reportLines(run.errors), c.report);
        EXPECT_EQ(savedAsTurtle(), QString());
    }
}

// A tool that writes MIM and OWL together gives elements OWL and RDFS types beside their MIM kind, and OWL statements
// of their own: the model is the one without them, and one line names every property and type of the other
// vocabularies, another the types of MIM that are no kind, since a save writes none of them.
TEST_F(RdfImport, TypesOfOtherVocabulariesAreNoModelElements) {
    const QStringList expected = test::ModelContent(imported(fixture("winkel.ttl"), "turtle"), true);
    test::TPipeRun run;
    const DomDocument doc = imported(fixture("winkel-owl.ttl"), "turtle", &run);
    EXPECT_EQ(test::ModelContent(doc, true).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(reportLines(run.errors),
              QStringList({"WARN Het bestand bevat uitspraken van andere vocabulaires dan MIM, die het model niet kan "
                           "bevatten: owl:onProperty, owl:someValuesFrom, owl:unionOf, owl:versionInfo, rdf:first (2 "
                           "keer), rdf:rest (2 keer), rdf:type owl:Class (4 keer), rdf:type owl:DatatypeProperty (4 "
                           "keer), rdf:type owl:NamedIndividual, rdf:type owl:ObjectProperty (2 keer), rdf:type "
                           "owl:Ontology, rdf:type owl:Restriction, rdf:type rdfs:Class, rdf:type rdfs:Resource (3 "
                           "keer), rdfs:domain (3 keer), rdfs:label (2 keer), rdfs:range (2 keer) en rdfs:subClassOf; "
                           "ze zijn niet ingelezen, en opslaan schrijft ze niet.",
                           "WARN Het bestand bevat uitspraken van MIM die het model op die plaats niet kan bevatten: "
                           "rdf:type mim:Modelelement en rdf:type mim:Relatierol; ze zijn niet ingelezen, en opslaan "
                           "schrijft ze niet."}));
    EXPECT_EQ(savedAsTurtle(), QString());
}

// What the model cannot hold is named once for the whole file, not per element: statements of other vocabularies,
// properties of MIM that the element's kind does not have, and language tags of the values that were read.
TEST_F(RdfImport, WhatTheModelCannotHoldIsNamedOnce) {
    const QString otherVocabularies =
        "WARN Het bestand bevat uitspraken van andere vocabulaires dan MIM, die het model "
        "niet kan bevatten: ";
    const QString notSaved = "; ze zijn niet ingelezen, en opslaan schrijft ze niet.";
    const struct {
        const char* name;
        QString from;
        QString to;
        QStringList report;
    } cases[] = {
        {"labels, dates and an ontology header",
         "w:model a mim:Informatiemodel ;",
         "w:model a mim:Informatiemodel, <http://www.w3.org/2002/07/owl#Ontology> ;\n"
         "    <http://purl.org/dc/terms/created> \"2026-01-01\" ;\n"
         "    <http://www.w3.org/2000/01/rdf-schema#label> \"Winkel\"@nl, \"Shop\"@en ;\n"
         "    <http://www.w3.org/2004/02/skos/core#prefLabel> \"Winkel\" ;",
         {otherVocabularies + "dcterms:created, rdf:type owl:Ontology, rdfs:label (2 keer) en skos:prefLabel" +
          notSaved}},
        {"properties of MIM that the kind does not have",
         "mim:naam \"Klant\" ;",
         "mim:naam \"Klant\" ; mim:identifier \"T\" ; mim:kardinaliteit \"1\" ; mim:lengte \"4\" ;",
         {"WARN Het bestand bevat uitspraken van MIM die het model op die plaats niet kan bevatten: mim:identifier "
          "bij mim:Objecttype, mim:kardinaliteit bij mim:Objecttype en mim:lengte bij mim:Objecttype" +
          notSaved}},
        {"one value with a language tag",
         "mim:naam \"Klant\" ;",
         "mim:naam \"Klant\"@nl ;",
         {"WARN Het model bewaart geen taalcodes: de waarde \"Klant\"@nl is zonder taalcode ingelezen, en opslaan "
          "schrijft haar zonder."}},
        {"values with language tags",
         "w:model a mim:Informatiemodel ;\n    mim:naam \"Winkel\" ;",
         "w:model a mim:Informatiemodel ;\n    mim:naam \"Winkel\"@nl ; mim:definitie \"Een winkel.\"@nl-NL ;"
         " mim:alias \"Shop\"@en ;",
         {"WARN Het model bewaart geen taalcodes: 3 waarden, zoals \"Winkel\"@nl, zijn zonder taalcode ingelezen, en "
          "opslaan schrijft ze zonder."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TPipeRun run;
        importedWinkel({c.from}, {c.to}, &run);
        EXPECT_EQ(reportLines(run.errors), c.report);
        EXPECT_EQ(savedAsTurtle(), QString());
    }
}

// Every model that the import tests open is saved again as Turtle, and the saved file opens with every element in a
// package and nothing that the model cannot hold.
TEST_F(RdfImport, EveryModelThatOpensIsSavedAgain) {
    const struct {
        QString file;
        const char* format;
    } files[] = {
        {fixture("winkel.ttl"), "turtle"},
        {fixture("winkel-owl.ttl"), "turtle"},
        {fixture("winkel-rollen-blank.ttl"), "turtle"},
        {fixture("winkel-rollen-blank.rdf"), "rdf-xml"},
        {fixture("winkel-attributen-blank.ttl"), "turtle"},
        {fixture("winkel-attributen-blank.rdf"), "rdf-xml"},
        {fixture("een-lokale-naam.ttl"), "turtle"},
        {fixture("relatief.ttl"), "turtle"},
        {fixture("relatief.rdf"), "rdf-xml"},
        {test::FixturePath("rdf/rdf-to-mim/import-cases.rdf"), "rdf-xml"},
        {test::FixturePath("rdf/rdf-to-mim/relatieklassen.rdf"), "rdf-xml"},
        {test::FixturePath("rdf/rewritten/rapper.ttl"), "turtle"},
        {test::FixturePath("rdf/rewritten/rdflib-pretty.rdf"), "rdf-xml"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file.toStdString());
        imported(f.file, f.format);
        EXPECT_EQ(savedAsTurtle(), QString());
        test::TPipeRun run;
        imported(lastImport + QStringLiteral(".ttl"), "turtle", &run);
        const QStringList again = reportLines(run.errors);
        EXPECT_EQ(again.filter(QRegularExpression("staat in geen package|uitspraken van|taalcodes")), QStringList());
    }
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
    // What the model cannot hold: the names it gives as labels, a property MIM does not know, the types of the roles
    // (the relation holds them) and their cardinalities.
    EXPECT_EQ(
        reportLines(run.errors),
        QStringList({"WARN Het bestand bevat uitspraken van andere vocabulaires dan MIM, die het model niet kan "
                     "bevatten: rdfs:label (14 keer); ze zijn niet ingelezen, en opslaan schrijft ze niet.",
                     "WARN Het bestand bevat uitspraken van MIM die het model op die plaats niet kan bevatten: "
                     "mim:bron bij mim:RelatierolBron (2 keer), mim:doel bij mim:RelatierolDoel (2 keer), "
                     "mim:identifier bij mim:Attribuutsoort (3 keer), mim:identifier bij mim:Objecttype (3 keer), "
                     "mim:identifier bij mim:PrimitiefDatatype (3 keer), mim:identifier bij mim:Relatiesoort (2 "
                     "keer), mim:kardinaliteit bij mim:RelatierolBron (2 keer) en mim:kardinaliteit bij "
                     "mim:RelatierolDoel (2 keer); ze zijn niet ingelezen, en opslaan schrijft ze niet."}));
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

// The standard's own example, in the vocabulary of MIM 1.2: the object type "Persoon", which an external link refers
// to and no package lists, is read in the package of that link, and so are the datatypes that attribute types use from
// packages the model does not list. The model is saved again, and opens again with every element.
TEST(RdfImportRealData, TheStandardsExampleOpensAndIsSavedAgain) {
    const QString path = test::RealDataPath("rdf/models/fietsenwinkel-mim-ld.ttl");
    SKIP_WITHOUT_REAL_DATA(path);
    QTemporaryDir dir;
    QString text = test::ReadTextFile(path);
    text.replace("http://bp4mc2.org/def/mim#", "http://modellen.mim-standaard.nl/def/mim#");
    test::WriteTextFile(dir.filePath("fietsenwinkel.ttl"), text);
    const QString opened = dir.filePath("fietsenwinkel.xml");
    const test::TPipeRun run = test::RunModelpipe({"import", dir.filePath("fietsenwinkel.ttl"), "turtle", opened});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList report = reportLines(run.errors);
    EXPECT_TRUE(report.contains(
        "WARN Het element \"Persoon\" (\"urn:uuid:DAFDB181-6B75-4ad9-8D97-3E59B9E69909\") van soort mim:Objecttype "
        "staat in geen package dat is ingelezen; het is ingelezen in het package \"Contacten\" "
        "(\"urn:uuid:37919E65-136A-43f3-8783-2CAAD848876B\"), waar het element \"betreft\" "
        "(\"urn:uuid:1D20BC61-6F6A-49a8-A3AF-C972B144BD12\") ernaar verwijst met mim:doel."))
        << report.join('\n').toStdString();
    const DomDocument doc = LoadDocumentFromFile(opened);
    EXPECT_EQ(doc.selectNodes("//mim:Domein[mim:naam = 'Contacten']/mim:objecttypen/mim:Objecttype[mim:naam = "
                              "'Persoon']/mim:attribuutsoorten/mim:Attribuutsoort")
                  .size(),
              2);
    for (const DomNode& reference : doc.selectNodes("//*[@xlink:href]")) {
        EXPECT_FALSE(ResolveHref(reference).isNull()) << reference.text().toStdString();
    }
    const QString saved = dir.filePath("opgeslagen.ttl");
    const test::TPipeRun save = test::RunModelpipe({"export", opened, "turtle", saved});
    ASSERT_EQ(save.exitCode, 0) << save.errors.toStdString();
    const QString again = dir.filePath("opnieuw.xml");
    const test::TPipeRun reopen = test::RunModelpipe({"import", saved, "turtle", again});
    ASSERT_EQ(reopen.exitCode, 0) << reopen.errors.toStdString();
    EXPECT_EQ(reportLines(reopen.errors), QStringList());
    EXPECT_EQ(LoadDocumentFromFile(again).selectNodes("//*[@id]").size(), doc.selectNodes("//*[@id]").size());
}

} // namespace
