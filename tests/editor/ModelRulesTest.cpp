// The decisions of the main road that need no window and no Java: the validation list's order and go-to target,
// the close questions, the dialogs' filters, the export name, the change test and the new-model template file.

#include "Errors.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "ModelPipeline.h"
#include "TestSupport.h"
#include "ValidationList.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Builds a row with only the critical text and the location set; Message stays empty unless a test
// fills it, so the ordering checks rest on those two fields alone.
TValidationRow row(const char* kritisch, const char* location) {
    TValidationRow r;
    r.Kritisch = QString::fromUtf8(kritisch);
    r.Location = QString::fromUtf8(location);
    return r;
}

} // namespace

TEST(ValidationList, CriticalFirstThenByLocationFoldingOnlyAsciiLetters) {
    // Equal keys when only A-Z differ in case; a critical Z before a non-critical A.
    EXPECT_EQ(CompareValidationItems(row("Ja", "/Domein:A"), row("Ja", "/domein:a")), 0);
    // The critical flag leads the key ("01_" for Ja, "02_" for Nee, as the sort-key checks below
    // show), so "01_/Z" sorts before "02_/A" whatever the locations say.
    EXPECT_LT(CompareValidationItems(row("Ja", "/Z"), row("Nee", "/A")), 0);
    EXPECT_LT(CompareValidationKeys("01_/a", "01_/b"), 0);
    // When one key is a prefix of the other, the shorter key sorts first: "01_/a" comes before
    // "01_/ab".
    EXPECT_LT(CompareValidationKeys("01_/a", "01_/ab"), 0);
    // Letters outside A-Z keep their own code: "é" is not "É", and both sort after every ASCII letter.
    EXPECT_NE(CompareValidationKeys(QStringLiteral("01_é"), QStringLiteral("01_É")), 0);
    // é has code 0xE9, which is above z at 0x7A, and it is not folded, so it lands after every
    // ASCII letter.
    EXPECT_GT(CompareValidationKeys(QStringLiteral("01_é"), QStringLiteral("01_z")), 0);
    EXPECT_EQ(ValidationSortKey("Ja", "/X"), QStringLiteral("01_/X"));
    EXPECT_EQ(ValidationSortKey("Nee", "/X"), QStringLiteral("02_/X"));

    // The keys fold to 02_/b, 01_/z, 02_/a, 01_/z and 01_/a, so the expected order is Ja/a, then
    // the two tied Ja/Z and Ja/z rows, then Nee/A and Nee/b.
    QList<TValidationRow> rows = {row("Nee", "/b"), row("Ja", "/Z"), row("Nee", "/A"), row("Ja", "/z"),
                                  row("Ja", "/a")};
    // The two tied rows carry messages, so the result shows that the one found first (index 1)
    // stays ahead of the other (index 3).
    rows[1].Message = QStringLiteral("eerste");
    rows[3].Message = QStringLiteral("tweede");
    SortValidationRows(rows);
    QStringList order;
    for (const TValidationRow& r : rows) {
        order.append(r.Kritisch + r.Location + r.Message);
    }
    // Stable: equal keys keep the order of the findings.
    EXPECT_EQ(order, (QStringList{"Ja/a", "Ja/Zeerste", "Ja/ztweede", "Nee/A", "Nee/b"}));
}

TEST(ValidationList, GoToTargetIsTheNearestModelElementOrWrapper) {
    // The nodes are marked modelelement, wrapper or metadata through me:nodeType, and the go-to
    // target is chosen from those marks.
    const DomDocument doc = LoadDocumentFromString(QStringLiteral(
        "<mim:Informatiemodel xmlns:mim='http://www.geostandaarden.nl/mim/mim-core/1.2' "
        "xmlns:me='urn:x-trevolo:editor' me:nodeType='modelelement' me:title='Informatiemodel'>"
        "<mim:naam me:nodeType='metadata'>M</mim:naam>"
        "<mim:packages me:nodeType='wrapper' me:title='Packages'/>"
        "<mim:Domein me:nodeType='modelelement' me:title='Domein'><mim:naam me:nodeType='metadata'>D</mim:naam>"
        "<mim:definitie me:nodeType='metadata'><x/></mim:definitie></mim:Domein>"
        "</mim:Informatiemodel>"));
    const DomNode model = doc.documentElement();
    const DomNode wrapper = doc.selectSingleNode("//mim:packages");
    const DomNode domein = doc.selectSingleNode("//mim:Domein");
    // A node deep in a metadatum's content climbs past mim:definitie to the Domein that encloses
    // it.
    EXPECT_EQ(ValidationGoToTarget(doc.selectSingleNode("//mim:Domein/mim:definitie/x")), domein);
    EXPECT_EQ(ValidationGoToTarget(domein), domein);
    // A wrapper counts as a target of its own and is not passed up to the model element.
    EXPECT_EQ(ValidationGoToTarget(wrapper), wrapper);
    // The model's own naam metadatum climbs to the root element, the information model.
    EXPECT_EQ(ValidationGoToTarget(doc.selectSingleNode("/*/mim:naam")), model);
    // A finding with no node gives a null target, not a fallback element.
    EXPECT_TRUE(ValidationGoToTarget(DomNode()).isNull());

    // A finding on the information model is shown at "/Informatiemodel:" and its name; one without element at a
    // location that says so.
    EXPECT_EQ(MakeValidationRow(TValidationResult(model, "m", true, TrevoloSource)).Location,
              QStringLiteral("/Informatiemodel:M"));
    // The location joins the element's title and its mim:naam text, giving "/Domein:D".
    EXPECT_EQ(MakeValidationRow(TValidationResult(domein, "m", false, TrevoloSource)).Location,
              QStringLiteral("/Domein:D"));
    // Without an element the row still gets a location, and the flag true is shown as "Ja".
    const TValidationRow loose = MakeValidationRow(TValidationResult(DomNode(), "fout", true, MimXmlSchemaSource));
    EXPECT_EQ(loose.Location, UnknownValidationLocation);
    EXPECT_EQ(loose.Kritisch, QStringLiteral("Ja"));
    EXPECT_EQ(loose.Source, QStringLiteral("MIM XML Schema"));
}

// A critical finding replaces the non-critical question, and the unsaved-changes question always
// comes last.
TEST(ModelLifecycle, CloseQuestionsInOrder) {
    struct Case {
        bool critical, nonCritical, changed;
        QStringList texts;
    } cases[] = {
        {false, false, false, {}},
        {true, true, false, {CloseCriticalQuestion}},
        {false, true, false, {CloseNonCriticalQuestion}},
        {true, false, true, {CloseCriticalQuestion, CloseUnsavedQuestion}},
        {false, false, true, {CloseUnsavedQuestion}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        for (const TQuestion& q : CloseQuestions(c.critical, c.nonCritical, c.changed)) {
            texts.append(q.Text);
            // Only the validation questions are warnings; the unsaved-changes question is not.
            EXPECT_EQ(q.Warning, q.Text != CloseUnsavedQuestion);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(ModelLifecycle, DialogFiltersAndExportName) {
    // Each filter is a description, then "|", then patterns; the Turtle pattern is written in
    // capitals.
    EXPECT_EQ(SaveAsFilter(mtRDFTurtle).Filter, QStringLiteral("MIM RDF/Turtle (*.ttl)|*.TTL"));
    EXPECT_EQ(SaveAsFilter(mtRDFXML).Filter, QStringLiteral("MIM RDF/XML (*.rdf)|*.RDF;*.RDFS;*.XML"));
    EXPECT_EQ(SaveAsFilter(mtRDFJsonLd).DefaultExt, QStringLiteral("jsonld"));
    EXPECT_EQ(SaveAsFilter(mtRDFTriX).DefaultExt, QStringLiteral("trix"));
    EXPECT_EQ(SaveAsFilter(mtXMLorRDFXML).Filter, QStringLiteral("MIM modellen (*.xml)|*.xml"));

    // Only the file name's own extension is lower-cased; the dots in the folder name stay as they
    // are.
    EXPECT_EQ(ExportFileName("/Map.Met.Punt/Model.TTL"), QStringLiteral("/Map.Met.Punt/Model.ttl"));
    EXPECT_EQ(ExportFileName("/a/B"), QStringLiteral("/a/B"));
    // The file name "c" has no extension, so the dot in "A.B" is not mistaken for one.
    EXPECT_EQ(ExportFileName("/A.B/c"), QStringLiteral("/A.B/c"));

    // Open: the entry, and under "MIM modellen" the extension, whatever its case.
    EXPECT_EQ(SerializationTypeFromFilterIndex(2, "m.xml"), mtRDFXML);
    // At index 7 the extension decides the type, whatever its case; at index 2 the entry alone
    // decides.
    EXPECT_EQ(SerializationTypeFromFilterIndex(7, "m.TTL"), mtRDFTurtle);
    EXPECT_EQ(SerializationTypeFromFilterIndex(7, "m.XML"), mtXMLorRDFXML);
    EXPECT_EQ(SerializationTypeFromFilterIndex(7, "m.jsonld"), mtRDFJsonLd);
}

TEST(ModelLifecycle, ChangeTestAndTemplateFile) {
    const DomDocument a = LoadDocumentFromString("<a><b>x</b></a>");
    const DomDocument b = LoadDocumentFromString("<a><b>y</b></a>");
    // The hash is 32 characters long. Different text changes it, but added indentation does not,
    // so re-indenting a model does not mark it as changed.
    EXPECT_EQ(DocumentHash(a).size(), 32);
    EXPECT_NE(DocumentHash(a), DocumentHash(b));
    EXPECT_EQ(DocumentHash(a), DocumentHash(LoadDocumentFromString("<a>\n  <b>x</b>\n</a>")));

    QString first;
    {
        const TNewModelTemplateFile one;
        const TNewModelTemplateFile two;
        first = one.FileName();
        // Two templates alive at the same time get different files.
        EXPECT_NE(one.FileName(), two.FileName());
        EXPECT_TRUE(QFileInfo(first).fileName().startsWith("new-model-template"));
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The template file starts with a UTF-8 byte order mark and then the XML declaration.
        EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF<?xml"));
        const DomDocument doc = LoadDocumentFromFile(first);
        EXPECT_EQ(MimXmlKind(doc), TMimXmlKind::Mim12);
    }
    // Once both objects are gone the file is gone too: it lives only as long as its object.
    EXPECT_FALSE(QFile::exists(first));
}

TEST(ModelLifecycle, OneElementFragmentsAreNoModel) {
    // This test needs real model files and is skipped when they are absent.
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2")));
    for (const char* name : {"relatiesoort1.xml", "relatierol1.xml"}) {
        const QString file = test::RealDataPath(QStringLiteral("models/mim-1.2/") + name);
        for (TMIMSerializationType type : {mtXMLorRDFXML, mtXML}) {
            // Each attempt gets a fresh copy of the listed type, so every read starts from that
            // type.
            TMIMSerializationType t = type;
            try {
                ReadModelFile(file, t, nullptr, [] { return true; });
                ADD_FAILURE() << name << " opened";
            } catch (const EModelError& error) {
                // Both serialization types reject a one-element fragment with the same not-a-model
                // message.
                EXPECT_EQ(error.message(), NotAMimModelMessage);
            }
        }
    }
}
