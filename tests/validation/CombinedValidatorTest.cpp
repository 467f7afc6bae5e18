// The combined run on opened models: the rules, the save structure made on the Java side and checked against the
// program's schemas, the id index, the order of the findings and the counts.

#include "CombinedValidator.h"
#include "Constants.h"
#include "Errors.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Opens validation fixtures and real MIM 1.2 models through OpenMimXmlFile with the test model
// templates, runs TCombinedValidator over them with the save-structure XSLT from the resources,
// and checks the findings it collects. Each test calls ValidateAll and then reads
// ValidationResults and the critical and non-critical counts. Several tests first edit the opened
// document with SetText to provoke exactly the finding they look for. Findings are compared by the
// editor title of their element, by ValidationResultLocation, or by their position in
// DocumentOrder. Some tests pass a third constructor argument that replaces the transformation to
// the save structure, so the schema check gets broken or empty output.
DomDocument OpenFixture(const QString& name) {
    return OpenMimXmlFile(test::FixturePath(QStringLiteral("validation/") + name), test::ModelTemplates());
}

DomDocument OpenRealModel(const QString& name) {
    return OpenMimXmlFile(test::RealDataPath(QStringLiteral("models/mim-1.2/") + name), test::ModelTemplates());
}

QString SaveStructureXsl() {
    return GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
}

// The ASSERT inside this void helper ends only the helper, so the calling test still runs after
// reporting that the XPath matched nothing.
void SetText(const DomDocument& doc, const QString& xpath, const QString& text) {
    DomNode node = doc.selectSingleNode(xpath);
    ASSERT_FALSE(node.isNull()) << qPrintable(xpath);
    node.setText(text);
}

// Last element of a location: "/Domein:Kern/Objecttype:Fiets/Datum opname" -> "Datum opname".
QMap<QString, int> CountByTitle(const TValidationResults& results) {
    QMap<QString, int> counts;
    for (const TValidationResult& result : results) {
        // operator[] starts an unseen title at 0, so each finding adds exactly one to the count of
        // its element's title.
        counts[GetEditorAttribute(result.Element(), QStringLiteral("title"))]++;
    }
    return counts;
}

// Every element of the document in document order, numbered.
QHash<_xmlNode*, int> DocumentOrder(const DomDocument& doc) {
    QHash<_xmlNode*, int> order;
    for (const DomNode& node : doc.selectNodes(QStringLiteral("//*"))) {
        order.insert(node.raw(), order.size());
    }
    return order;
}

} // namespace

TEST(CombinedValidator, CleanModelHasNoFindings) {
    TCombinedValidator validator(OpenFixture(QStringLiteral("schoon-model.xml")), SaveStructureXsl());
    validator.ValidateAll();
    EXPECT_TRUE(validator.ValidationResults().isEmpty());
    EXPECT_EQ(validator.CriticalErrorCount(), 0);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 0);
}

// The published model with empty mandatory items: every FOUT comment on an item the metamodel makes mandatory in
// this relation variant gives "Waarde is verplicht", and the saved form of the model passes the schema.
TEST(CombinedValidator, RealModelWithEmptyMandatoryItems) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel-relatiesoort.xml")));
    const DomDocument doc = OpenRealModel(QStringLiteral("Fietsenwinkel-relatiesoort.xml"));
    TCombinedValidator validator(doc, SaveStructureXsl());
    validator.ValidateAll();
    const TValidationResults& results = validator.ValidationResults();

    // Not counted from the file's 77 comments: the 3 herkomst of data elements, 5 definitie of target roles and the
    // toelichting of the relation class are optional there.
    const QMap<QString, int> expected{{"Datum opname", 28}, {"Herkomst definitie", 21}, {"Herkomst", 12},
                                      {"Definitie", 4},     {"Authentiek", 1},          {"Informatiemodeltype", 1},
                                      {"Locatie", 1}};
    // The expected counts add up to 28+21+12+4+1+1+1 = 68, the non-critical count below, and the
    // critical count is 0, so every finding in this model is non-critical.
    EXPECT_EQ(CountByTitle(results), expected);
    EXPECT_EQ(validator.CriticalErrorCount(), 0);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 68);

    // Raw node pointers serve as keys so that a finding's element can be looked up by identity
    // rather than by content.
    const QHash<_xmlNode*, int> order = DocumentOrder(doc);
    int previous = -1;
    for (const TValidationResult& result : results) {
        EXPECT_EQ(result.Msg(), QStringLiteral("Waarde is verplicht"));
        EXPECT_EQ(result.Source(), QStringLiteral("Trevolo"));
        EXPECT_EQ(GetEditorAttribute(result.Element(), QStringLiteral("minOccurs")), QStringLiteral("1"));
        EXPECT_TRUE(result.Element().text().trimmed().isEmpty());
        // previous starts at -1, so the first finding may sit on any element, including the root
        // numbered 0; each later one must come strictly after it.
        EXPECT_GT(order.value(result.Element().raw()), previous) << "document order";
        previous = order.value(result.Element().raw());
    }
    QStringList locations;
    for (const TValidationResult& result : results) {
        locations.append(ValidationResultLocation(result));
    }
    // The first finding lies on an item of the model element itself, whose location has no package
    // or class part.
    EXPECT_EQ(locations.first(), QStringLiteral("/Herkomst"));
    EXPECT_TRUE(locations.contains(QStringLiteral("/Informatiemodeltype")));
    EXPECT_TRUE(locations.contains(QStringLiteral(
        "/Domein:Inventaris/Objecttype:Fiets/Relatiesoort:verkocht aan/Relatieklasse:Verkoop/Authentiek")));
    EXPECT_TRUE(locations.contains(QStringLiteral("/Extern:GMLSF/Locatie")));
}

// The relation-role model: its source roles have no name, and a name is a critical item.
TEST(CombinedValidator, RealRelationRoleModel) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml")));
    TCombinedValidator validator(OpenRealModel(QStringLiteral("Fietsenwinkel.xml")), SaveStructureXsl());
    validator.ValidateAll();
    // 40+32+27+22+11+5+2 = 139, which matches 5 critical plus 134 non-critical findings; the 5
    // critical ones are the 5 Naam findings listed below.
    const QMap<QString, int> expected{{"Datum opname", 40}, {"Herkomst definitie", 32}, {"Herkomst", 27},
                                      {"Definitie", 22},    {"Authentiek", 11},         {"Naam", 5},
                                      {"Locatie", 2}};
    EXPECT_EQ(CountByTitle(validator.ValidationResults()), expected);
    EXPECT_EQ(validator.CriticalErrorCount(), 5);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 134);
    QStringList critical;
    for (const TValidationResult& result : validator.ValidationResults()) {
        if (result.IsCritical()) {
            critical.append(ValidationResultLocation(result));
        }
    }
    // The list is compared in full and in order, so the critical findings must also come in the
    // order the validator reports them.
    EXPECT_EQ(critical, QStringList({"/Domein:Contacten/Objecttype:Contact/Relatiesoort:betaling/Bron/Naam",
                                     "/Domein:Inventaris/Objecttype:Fiets/Relatiesoort:aangestuurd door/Bron/Naam",
                                     "/Domein:Inventaris/Objecttype:Fiets/Relatiesoort:geleverd door/Bron/Naam",
                                     "/Domein:Inventaris/Objecttype:Fiets/Relatiesoort:verkocht aan/Bron/Naam",
                                     "/Domein:Inventaris/Objecttype:Winkel/Relatiesoort:verhandelt/Bron/Naam"}));
}

TEST(CombinedValidator, NewModelGivesItsMandatoryItemsAndNoSchemaError) {
    // Both relation-modelling types must give the same six mandatory items, in the same order,
    // with no schema finding among them.
    for (const QString& type : {QStringLiteral("Relatiesoort leidend"), QStringLiteral("Relatierol leidend")}) {
        // What File > New makes: the template opened, then the dialog's name and relation-modelling type.
        const DomDocument doc = ToModelDocument(
            LoadDocumentFromString(GetResourceText(QStringLiteral("XML_NEW_MODEL_TEMPLATE"))), test::ModelTemplates());
        SetText(doc, QStringLiteral("/*/mim:naam"), QStringLiteral("Nieuw model"));
        SetText(doc, QStringLiteral("/*/mim:relatiemodelleringstype"), type);
        TCombinedValidator validator(doc, SaveStructureXsl());
        validator.ValidateAll();
        QStringList locations;
        for (const TValidationResult& result : validator.ValidationResults()) {
            EXPECT_EQ(result.Msg(), QStringLiteral("Waarde is verplicht")) << qPrintable(type);
            EXPECT_EQ(result.Source(), QStringLiteral("Trevolo")) << qPrintable(type);
            locations.append(ValidationResultLocation(result));
        }
        // Comparing the whole list also proves that nothing from the schema check is reported for
        // a fresh model.
        EXPECT_EQ(locations, QStringList({"/Herkomst", "/Definitie", "/Herkomst definitie", "/Datum opname",
                                          "/Informatiemodeltype", "/Informatiedomein"}))
            << qPrintable(type);
    }
}

TEST(CombinedValidator, SchemaErrorInAMetadataItemIsReportedOnItsModelElement) {
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    // "ja" is a value that the schema rejects for this item, while the emptied herkomst below
    // gives a rule finding; together they give one finding of each source.
    SetText(doc, QStringLiteral("//mim:Attribuutsoort[mim:naam='isbn']/mim:indicatieMaterieleHistorie"),
            QStringLiteral("ja"));
    SetText(doc, QStringLiteral("//mim:Objecttype/mim:herkomst"), QString());
    TCombinedValidator validator(doc, SaveStructureXsl());
    validator.ValidateAll();
    const TValidationResults& results = validator.ValidationResults();
    ASSERT_EQ(results.size(), 2);

    // Rule findings first, then the schema's.
    EXPECT_EQ(results[0].Source(), QStringLiteral("Trevolo"));
    EXPECT_EQ(ValidationResultLocation(results[0]), QStringLiteral("/Domein:Collectie/Objecttype:Boek/Herkomst"));

    const TValidationResult& schema = results[1];
    EXPECT_EQ(schema.Source(), QStringLiteral("MIM XML Schema"));
    EXPECT_TRUE(schema.IsCritical());
    // The schema error is traced back through the id index to the Attribuutsoort that holds the
    // item, not to the item element where the schema stopped.
    EXPECT_EQ(schema.Element(), doc.selectSingleNode(QStringLiteral("//mim:Attribuutsoort[mim:naam='isbn']")));
    EXPECT_EQ(ValidationResultLocation(schema),
              QStringLiteral("/Domein:Collectie/Objecttype:Boek/Attribuutsoort:isbn"));
    EXPECT_TRUE(schema.Msg().contains(QStringLiteral("'mim:indicatieMaterieleHistorie'"))) << qPrintable(schema.Msg());
    // The message may name the element only by its prefixed name; no '{' may appear in it.
    EXPECT_FALSE(schema.Msg().contains(u'{')) << qPrintable(schema.Msg());

    EXPECT_EQ(validator.CriticalErrorCount(), 1);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 1);
}

// The save structure keeps the model's ids; these transforms break that on purpose. Each such error is still a
// critical finding, without element, never dropped and never a dialog.
TEST(CombinedValidator, SchemaErrorsThatCannotBeTracedAreStillFindings) {
    // Each case names the breakage, the change made to the saved document, and a part that the
    // schema message must contain.
    struct Case {
        const char* name;
        std::function<void(DomDocument&)> breakSaveStructure;
        const char* messagePart;
    } cases[] = {
        {"no element with an id at or above the error",
         [](DomDocument& saved) {
             DomNode root = saved.documentElement();
             // Without the root's id, and with the unknown element appended directly under the
             // root, no element at or above the error has an id to trace back to.
             root.removeAttribute(QStringLiteral("id"));
             root.appendChild(saved.createElementNS(ns::Mim, QStringLiteral("mim:onbekend")));
         },
         "'mim:onbekend'"},
        {"an id that the model does not have",
         [](DomDocument& saved) {
             DomNode attribuutsoort = saved.selectSingleNode(QStringLiteral("//mim:Attribuutsoort"));
             // The id is replaced with one absent from the model, and the item is then made
             // invalid, so the schema error sits below an id that resolves to nothing.
             attribuutsoort.setAttribute(QStringLiteral("id"), QStringLiteral("0b7e7a10-1c2d-4e3f-8a9b-0000000000ff"));
             DomNode historie = attribuutsoort.selectSingleNode(QStringLiteral("mim:indicatieMaterieleHistorie"));
             historie.setText(QStringLiteral("ja"));
         },
         "'mim:indicatieMaterieleHistorie'"},
    };
    for (const Case& c : cases) {
        test::RecordingDialogs dialogs;
        TCombinedValidator validator(OpenFixture(QStringLiteral("schoon-model.xml")), SaveStructureXsl(),
                                     [&c](const QString& modelXml, const QString& xsl) {
                                         DomDocument saved =
                                             LoadDocumentFromString(TransformToSaveStructure(modelXml, xsl));
                                         c.breakSaveStructure(saved);
                                         return saved.xml();
                                     });
        validator.ValidateAll();
        ASSERT_EQ(validator.ValidationResults().size(), 1) << c.name;
        const TValidationResult& finding = validator.ValidationResults().constFirst();
        // With nothing to trace back to, the finding has no element and an empty location, yet it
        // is still critical and still counted.
        EXPECT_TRUE(finding.Element().isNull()) << c.name;
        EXPECT_TRUE(finding.IsCritical()) << c.name;
        EXPECT_EQ(finding.Source(), QStringLiteral("MIM XML Schema")) << c.name;
        EXPECT_TRUE(finding.Msg().contains(QString::fromLatin1(c.messagePart))) << c.name << qPrintable(finding.Msg());
        EXPECT_TRUE(finding.Msg().contains(QStringLiteral("(regel "))) << c.name << qPrintable(finding.Msg());
        EXPECT_EQ(ValidationResultLocation(finding), QString()) << c.name;
        EXPECT_EQ(validator.CriticalErrorCount(), 1) << c.name;
        // The untraceable schema error becomes a finding only; no dialog is recorded while it is
        // handled.
        EXPECT_TRUE(dialogs.entries.isEmpty()) << c.name;
    }
}

TEST(CombinedValidator, DuplicateIdsAreAFindingNotTheEndOfTheRun) {
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    const DomNode objecttype = doc.selectSingleNode(QStringLiteral("//mim:Objecttype"));
    DomNode relatiesoort = doc.selectSingleNode(QStringLiteral("//mim:Relatiesoort"));
    const QString id = objecttype.attribute(QStringLiteral("id"));
    // The relation now shares the object type's id, so the id index meets the same id twice while
    // it is built.
    relatiesoort.setAttribute(QStringLiteral("id"), id);
    SetText(doc, QStringLiteral("//mim:Objecttype/mim:herkomst"), QString());

    TCombinedValidator validator(doc, SaveStructureXsl());
    ASSERT_NO_THROW(validator.ValidateAll());
    const TValidationResults& results = validator.ValidationResults();
    ASSERT_GE(results.size(), 2);
    // The duplicate-id finding comes first and is reported on the second element with the id, the
    // relation, not on the object type that kept the id in the index.
    EXPECT_EQ(results[0].Msg(), QStringLiteral("Het id \"%1\" komt meer dan één keer voor in het model").arg(id));
    EXPECT_EQ(results[0].Element(), relatiesoort);
    EXPECT_TRUE(results[0].IsCritical());
    EXPECT_EQ(results[0].Source(), QStringLiteral("Trevolo"));
    // The rules still ran, and the index kept the first element, so the relation's target still resolves.
    EXPECT_EQ(results[1].Msg(), QStringLiteral("Waarde is verplicht"));
    for (const TValidationResult& result : results) {
        EXPECT_FALSE(result.Msg().startsWith(QStringLiteral("Het doelelement"))) << qPrintable(result.Msg());
    }
    // Each finding is counted exactly once, either as critical or as non-critical.
    EXPECT_EQ(validator.CriticalErrorCount() + validator.NonCriticalErrorCount(), results.size());
}

TEST(CombinedValidator, UnknownRelationModellingTypeIsCheckedWithoutSchema) {
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    // With an unknown relation-modelling type, an item value that the schema would reject passes,
    // and the rules find nothing either.
    SetText(doc, QStringLiteral("/*/mim:relatiemodelleringstype"), QStringLiteral("Onbekend"));
    SetText(doc, QStringLiteral("//mim:Attribuutsoort/mim:indicatieMaterieleHistorie"), QStringLiteral("ja"));
    TCombinedValidator validator(doc, SaveStructureXsl());
    validator.ValidateAll();
    EXPECT_TRUE(validator.ValidationResults().isEmpty());
}

TEST(CombinedValidator, FailedTransformationEndsTheRunWithAnError) {
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    SetText(doc, QStringLiteral("//mim:Objecttype/mim:herkomst"), QString());
    // A transformation that ran but gave nothing: said as such, not as a document that failed to load.
    TCombinedValidator validator(doc, SaveStructureXsl(), [](const QString&, const QString&) { return QString(); });
    try {
        validator.ValidateAll();
        ADD_FAILURE() << "the run went on";
    } catch (const ETransformError& error) {
        // ValidateAll throws after the rules ran, so their finding is kept below.
        EXPECT_EQ(error.message(), SchemaCheckFailedMessage);
    }
    ASSERT_EQ(validator.ValidationResults().size(), 1);
    EXPECT_EQ(validator.ValidationResults().constFirst().Msg(), QStringLiteral("Waarde is verplicht"));
    // Both counts stay 0 although one result exists, so after the throw the counts do not include
    // the rule finding.
    EXPECT_EQ(validator.CriticalErrorCount(), 0);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 0);
}

TEST(CombinedValidator, BadFormalPatternGetsJavasText) {
    test::RecordingDialogs dialogs;
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    // "[0-9" leaves a character class unclosed, so the Java regex check reports a syntax error for
    // it.
    SetText(doc, QStringLiteral("//mim:PrimitiefDatatype/mim:formeelPatroon"), QStringLiteral("[0-9"));
    TCombinedValidator validator(doc, SaveStructureXsl());
    validator.ValidateAll();
    ASSERT_EQ(validator.ValidationResults().size(), 1);
    const TValidationResult& finding = validator.ValidationResults().constFirst();
    const QString prefix = QStringLiteral("Formeel patroon is geen valide reguliere expressie: ");
    EXPECT_TRUE(finding.Msg().startsWith(prefix)) << qPrintable(finding.Msg());
    // The message must be longer than the prefix by more than 5 characters, so a real reason from
    // Java follows it.
    EXPECT_GT(finding.Msg().size(), prefix.size() + 5) << qPrintable(finding.Msg());
    EXPECT_TRUE(finding.IsCritical());
    EXPECT_EQ(ValidationResultLocation(finding),
              QStringLiteral("/Domein:Collectie/Primitief datatype:ISBN/Formeel patroon"));
    EXPECT_TRUE(dialogs.entries.isEmpty());

    // A direct call with a valid pattern: the check ran and returned no syntax error.
    const TRegExCheckResult valid = CheckRegExSyntax(QStringLiteral("[0-9]{13}"));
    EXPECT_TRUE(valid.Ran);
    EXPECT_TRUE(valid.SyntaxError.isEmpty());
}

TEST(CombinedValidator, EveryRunStartsAfresh) {
    const DomDocument doc = OpenFixture(QStringLiteral("schoon-model.xml"));
    SetText(doc, QStringLiteral("//mim:Objecttype/mim:herkomst"), QString());
    TCombinedValidator validator(doc, SaveStructureXsl());
    validator.ValidateAll();
    // The second run replaces the first run's findings rather than adding to them, so there is one
    // finding and a count of 1, not 2.
    validator.ValidateAll();
    EXPECT_EQ(validator.ValidationResults().size(), 1);
    EXPECT_EQ(validator.NonCriticalErrorCount(), 1);
}
