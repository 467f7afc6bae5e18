// The whole road on real models through the test tool, which calls what the main window calls.

#include "Constants.h"
#include "Helpers.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Each test gets its own QTemporaryDir, so output files never clash between tests; out() names a
// file inside it, and model() points at the real MIM 1.2 models, which each test that uses them
// skips when they are absent.
class Modelpipe : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out(const QString& name) { return dir.filePath(name); }
    static QString model(const QString& name) { return test::RealDataPath("models/mim-1.2/" + name); }
};

// The "edit" output must carry the editor attribute nodeType="modelelement" on its root, and the
// "save" output must validate against the relatiesoort schemas.
TEST_F(Modelpipe, EditAndSaveARealModel) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    ASSERT_EQ(test::RunModelpipe({"edit", model("Fietsenwinkel.xml"), out("edit.xml")}).exitCode, 0);
    const DomDocument edit = LoadDocumentFromFile(out("edit.xml"));
    EXPECT_EQ(GetEditorAttribute(edit.documentElement(), "nodeType"), "modelelement");

    const test::TPipeRun save = test::RunModelpipe({"save", model("Fietsenwinkel-relatiesoort.xml"), out("saved.xml")});
    ASSERT_EQ(save.exitCode, 0) << save.errors.toStdString();
    const QByteArray bytes = test::ReadBytes(out("saved.xml"));
    // EF BB BF is the UTF-8 byte-order mark, and the XML declaration must follow it directly, with
    // nothing in between.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << "UTF-8 with a byte-order mark";
    // The schema collections are loaded from xsd/1.2 before RelatiesoortSchemas() is asked to
    // validate.
    LoadSchemaCollections(test::SourcePath("xsd/1.2"));
    const QList<SchemaError> errors = RelatiesoortSchemas().validate(LoadDocumentFromFile(out("saved.xml")));
    // value(0) returns a default entry when the list is empty, so the failure message can be built
    // whether or not there are errors.
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();

    // Saving what was saved gives the same bytes.
    ASSERT_EQ(test::RunModelpipe({"save", out("saved.xml"), out("again.xml")}).exitCode, 0);
    // Comparing with the bytes of the first save checks that a second save changes nothing.
    EXPECT_EQ(test::ReadBytes(out("again.xml")), bytes);
}

TEST_F(Modelpipe, ExportToEveryRdfFormatAndImportBack) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    const QString source = model("Fietsenwinkel.xml");
    // The saved copy is the reference both for the object-type count and for the list of names
    // that every format must give back.
    ASSERT_EQ(test::RunModelpipe({"save", source, out("reference.xml")}).exitCode, 0);
    const DomDocument reference = LoadDocumentFromFile(out("reference.xml"));
    const int objecttypen = reference.selectNodes("//mim:Objecttype").size();
    // A fixed count keeps the loop from passing trivially when the XPath or the model matches
    // nothing.
    ASSERT_EQ(objecttypen, 13);
    for (const char* format : {"rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig"}) {
        SCOPED_TRACE(format);
        const QString rdf = out(QStringLiteral("model.%1").arg(format));
        const test::TPipeRun exported = test::RunModelpipe({"export", source, format, rdf});
        ASSERT_EQ(exported.exitCode, 0) << exported.errors.toStdString();
        // Only rdf-xml is expected to start with a BOM; for every other format the first three
        // bytes must not be one.
        EXPECT_EQ(test::ReadBytes(rdf).startsWith("\xEF\xBB\xBF"), QByteArray(format) == "rdf-xml");
        const QString back = out(QStringLiteral("back-%1.xml").arg(format));
        const test::TPipeRun imported = test::RunModelpipe({"import", rdf, format, back});
        ASSERT_EQ(imported.exitCode, 0) << imported.errors.toStdString();
        const DomDocument model = LoadDocumentFromFile(back);
        EXPECT_EQ(model.selectNodes("//mim:Objecttype").size(), objecttypen);
        // The names are compared as lists, so their order must survive the round trip as well.
        EXPECT_EQ(SelectNodeTexts(model.asNode(), "//mim:Objecttype/mim:naam"),
                  SelectNodeTexts(reference.asNode(), "//mim:Objecttype/mim:naam"));
    }
}

// A MIM 1.1 file imported with "mim11" must come out as MIM 1.2, keep all 13 object types and
// validate against the relatierol schemas.
TEST_F(Modelpipe, ImportRealMim11AndRdf) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models"));
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("rdf/models"));
    const test::TPipeRun mim11 = test::RunModelpipe(
        {"import", test::RealDataPath("models/mim-1.1/Fietsenwinkel-1.1.1.xml"), "mim11", out("from11.xml")});
    ASSERT_EQ(mim11.exitCode, 0) << mim11.errors.toStdString();
    const DomDocument converted = LoadDocumentFromFile(out("from11.xml"));
    EXPECT_EQ(SelectNodeText(converted.documentElement(), "mim:MIMVersie"), "1.2");
    EXPECT_EQ(converted.selectNodes("//mim:Objecttype").size(), 13);
    LoadSchemaCollections(test::SourcePath("xsd/1.2"));
    const QList<SchemaError> errors = RelatierolSchemas().validate(converted);
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();

    // Graphs in an older vocabulary namespace describe no model the mapping knows: refused with the reason, once.
    const test::TPipeRun older = test::RunModelpipe(
        {"import", test::RealDataPath("rdf/models/fietsenwinkel-mim-ld.ttl"), "turtle", out("older.xml")});
    EXPECT_NE(older.exitCode, 0);
    // trimmed() only drops surrounding whitespace, so exact equality also proves that the reason
    // appears once and that nothing else is printed.
    EXPECT_EQ(older.errors.trimmed(),
              "Het model gebruikt de MIM-vocabulaire met namespace \"http://bp4mc2.org/def/mim#\"; alleen de "
              "vocabulaire van MIM 1.2 (\"http://modellen.mim-standaard.nl/def/mim#\") kan worden ingelezen.");
    EXPECT_FALSE(QFile::exists(out("older.xml")));

    // This published graph describes object types but no information model: refused with the reason, nothing
    // written.
    const test::TPipeRun turtle = test::RunModelpipe(
        {"import", test::RealDataPath("rdf/models/ordersysteem-mim.ttl"), "turtle", out("order.xml")});
    EXPECT_NE(turtle.exitCode, 0);
    EXPECT_TRUE(turtle.errors.contains("Het bestand bevat geen MIM informatiemodel.")) << turtle.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out("order.xml")));
}

// This test needs no real data: every input is written into the temporary directory.
TEST_F(Modelpipe, FailuresWriteNothing) {
    test::WriteTextFile(out("kapot.xml"), "<mim:Informatiemodel");
    test::WriteTextFile(out("kapot.ttl"), "<urn:a> <urn:b> \"open");
    // One element of a model, in the MIM namespace, is no model.
    test::WriteTextFile(
        out("fragment.xml"),
        "<mim:Relatierol xmlns:mim=\"http://www.geostandaarden.nl/mim/mim-core/1.2\"><mim:naam>rol</mim:naam>"
        "</mim:Relatierol>");
    // Each case pairs its arguments with a fragment expected in the errors; the last argument is
    // always the output path, which must not exist afterwards. For a missing input, the fragment
    // is simply the file's name.
    struct Case {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"save", out("kapot.xml"), out("x1.xml")}, "Error loading or parsing document"},
        {{"save", out("fragment.xml"), out("x2.xml")}, "kon niet worden herkend als MIM model"},
        {{"import", out("kapot.ttl"), "turtle", out("x3.xml")}, "Het bestand is geen geldige RDF"},
        {{"save", out("bestaat-niet.xml"), out("x4.xml")}, "bestaat-niet.xml"},
    };
    for (const Case& c : cases) {
        const test::TPipeRun run = test::RunModelpipe(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(c.arguments.last())) << c.message;
    }
    // A failing save leaves the old file as it was.
    test::WriteTextFile(out("bestaand.xml"), "oud");
    EXPECT_NE(test::RunModelpipe({"save", out("kapot.xml"), out("bestaand.xml")}).exitCode, 0);
    EXPECT_EQ(test::ReadTextFile(out("bestaand.xml")), "oud");
}

} // namespace

namespace {

TEST_F(Modelpipe, DiagramAsTextSvgAndPng) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    // The same command runs with three target names, and the extension of each name decides what
    // is written.
    for (const char* name : {"diagram.puml", "diagram.svg", "diagram.png"}) {
        const test::TPipeRun run = test::RunModelpipe({"diagram", model("Fietsenwinkel.xml"), out(name)});
        ASSERT_EQ(run.exitCode, 0) << name << run.errors.toStdString();
    }
    // The PlantUML text begins with a BOM, and the PNG is recognised by its eight-byte signature.
    EXPECT_TRUE(test::ReadBytes(out("diagram.puml")).startsWith("\xEF\xBB\xBF@startuml"));
    EXPECT_TRUE(test::ReadBytes(out("diagram.svg")).contains("<svg"));
    EXPECT_TRUE(test::ReadBytes(out("diagram.png")).startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(Modelpipe, ValidateListsFindingsAndCounts) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    QString errors;
    QString output;
    // test::Modelpipe returns the exit code and fills both the errors and the output through the
    // two pointers.
    ASSERT_EQ(test::Modelpipe({"validate", model("Fietsenwinkel-relatiesoort.xml")}, &errors, &output), 0)
        << errors.toStdString();
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The last line is a summary of two tab-separated numbers; its second number matches the 68
    // finding lines before it, which gives 69 lines in all.
    EXPECT_EQ(lines.last(), "0\t68");
    EXPECT_EQ(lines.size(), 69);
    // mid(0, size - 1) leaves out the summary line. Each finding must have four fields: a path
    // beginning with '/', then "Nee" and "Trevolo"; the fourth field is not checked.
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        EXPECT_TRUE(fields.at(0).startsWith(u'/')) << line.toStdString();
        EXPECT_EQ(fields.at(1), "Nee");
        EXPECT_EQ(fields.at(2), "Trevolo");
    }
}

} // namespace
