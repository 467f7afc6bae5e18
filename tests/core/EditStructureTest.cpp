/*
 * Tests the model pipeline's stylesheets and id handling. Fixture files are run through the
 * edit-structure and complete-structure steps and compared after XML normalization, and the save
 * stylesheet is run from the command line against exact expected text. NormalizeIds and
 * MapIdToUuid are checked against one inline model that collects every id case. Further tests open
 * files that are not models and expect an ETrevoloError with no document, build a model from the
 * new-model resource, and validate the schema fixtures, where a name starting with fout- means the
 * file must be refused.
 */
#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelPipeline.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;
using test::FixturePath;
using test::NormalizedXml;
using test::ReadTextFile;

namespace {

// Lower-case hexadecimal in 8-4-4-4-12 groups, anchored at both ends: the form of a freshly
// generated UUID. Upper-case ids and ids in braces do not match, which lets the tests tell kept
// ids from new ones.
const QRegularExpression UuidForm("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

// Names are relative to the editstructure fixture folder, e.g. "edit-keuze.in.xml" and its
// "edit-keuze.out.xml".
QString fixture(const QString& name) {
    return ReadTextFile(FixturePath("editstructure/" + name));
}

// Each fixture: input, the stylesheet(s) it goes through, the expected output. The complete-structure cases use the
// small metamodel beside them, so that they keep their meaning when the real description grows.
TEST(EditStructure, FixturesThroughTheProgramsXsltService) {
    const TEditStructureTemplates real = TEditStructureTemplates::Load();
    const DomDocument metamodel = LoadDocumentFromString(fixture("metamodel.xml"));
    // Passed as the stylesheet parameter named metamodel; only the complete step receives it.
    const XslParameters parameters{{"metamodel", metamodel.documentElement()}};
    // edit runs ToEditStructure and complete runs ToCompleteStructure. Every listed case sets
    // exactly one of them.
    struct Case {
        const char* name;
        bool edit;
        bool complete;
    } cases[] = {
        {"edit-packages", true, false},
        {"edit-keuze", true, false},
        {"edit-kenmerk", true, false},
        {"edit-todo-relatiesoort", true, false},
        {"edit-todo-relatierol", true, false},
        {"edit-todo-geen", true, false},
        {"complete-element", false, true},
        {"complete-variant-relatiesoort", false, true},
        {"complete-variant-relatierol", false, true},
        {"complete-variant-geen", false, true},
    };
    for (const Case& c : cases) {
        // Each step replaces doc with its output, so a case with both flags would feed the edited
        // result into the complete step.
        DomDocument doc = LoadDocumentFromString(fixture(QString(c.name) + ".in.xml"));
        if (c.edit) {
            DomDocument out = CreateDomDocument();
            ApplyXslTemplate(real.ToEditStructure, doc.asNode(), out);
            doc = out;
        }
        if (c.complete) {
            DomDocument out = CreateDomDocument();
            ApplyXslTemplate(real.ToCompleteStructure, doc.asNode(), out, &parameters);
            doc = out;
        }
        // Both sides are normalized, so layout differences do not fail a case; the case name is
        // streamed to show which fixture broke.
        EXPECT_EQ(NormalizedXml(doc.xml()).toStdString(),
                  NormalizedXml(fixture(QString(c.name) + ".out.xml")).toStdString())
            << c.name;
    }
}

TEST(EditStructure, SaveStructureFixtures) {
    const QString xsl = test::SourcePath("resources/xsl/to-save-structure.xsl");
    // The save stylesheet is taken from the source tree and run from the command line, outside the
    // program's own service. The comparison is on raw text, so the .out files must match to the
    // character.
    EXPECT_EQ(test::RunSaxonCommandLine(xsl, fixture("save-model.in.xml")), fixture("save-model.out.xml"));
    // Each value is passed as selected-modelelement-id and has its own expected file named after
    // it, e.g. save-selected--adres.out.xml.
    for (const char* id : {"adres", "keuze", "bestaat-niet"}) {
        EXPECT_EQ(test::RunSaxonCommandLine(xsl, fixture("save-selected.in.xml"),
                                            {QStringLiteral("selected-modelelement-id=") + id}),
                  fixture(QStringLiteral("save-selected--%1.out.xml").arg(id)))
            << id;
    }
}

TEST(EditStructure, UnindentIsAnIdentityCopy) {
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    const DomDocument doc = LoadDocumentFromString(fixture("save-model.in.xml"));
    // Only the stylesheet output is normalized; the document's own serialization must match it as
    // it is.
    EXPECT_EQ(NormalizedXml(ApplyXslTemplateToString(templates.Unindent, doc.asNode())), doc.xml());
}

TEST(EditStructure, BlanksBetweenInlineXhtmlSurviveOpen) {
    const DomDocument model = ToModelDocument(
        LoadDocumentFromString("<mim:Informatiemodel xmlns:mim='" + ns::Mim + "' xmlns:xhtml='" + ns::Xhtml +
                               "'><mim:naam>M</mim:naam><mim:definitie><xhtml:body><xhtml:p><xhtml:b>vet</xhtml:b> "
                               "<xhtml:i>schuin</xhtml:i></xhtml:p></xhtml:body></mim:definitie>"
                               "</mim:Informatiemodel>"),
        TEditStructureTemplates::Load());
    // The text reads "vet schuin" only if the single blank between the bold and italic elements
    // survives ToModelDocument as a text node.
    EXPECT_EQ(SelectNodeText(model.documentElement(), "mim:definitie"), "vet schuin");
}

// ---------------------------------------------------------------------------------------------------------------

const char* const IdsModel = R"(<mim:Informatiemodel xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:me="urn:x-trevolo:editor" me:hasIdAttr="true" id="model">
  <mim:identificatie>TODO</mim:identificatie>
  <mim:Objecttype me:hasIdAttr="true" id="6F9619FF-8B86-D011-B42D-00C04FC964FF"><mim:identificatie/></mim:Objecttype>
  <mim:Objecttype me:hasIdAttr="true" id="{6f9619ff-8b86-d011-b42d-00c04fc964fe}"/>
  <mim:Objecttype me:hasIdAttr="true" id="dubbel"><mim:identificatie>urn:uuid:oud</mim:identificatie></mim:Objecttype>
  <mim:Objecttype me:hasIdAttr="true" id="dubbel"><mim:identificatie>https://example.org/x</mim:identificatie></mim:Objecttype>
  <mim:Objecttype me:hasIdAttr="true" id=""><mim:identificatie>woord</mim:identificatie></mim:Objecttype>
  <mim:Objecttype me:hasIdAttr="true"/>
  <mim:Constraint><mim:identificatie/></mim:Constraint>
  <mim:Constraint><mim:identificatie/></mim:Constraint>
  <mim:ref xlink:href="#6F9619FF-8B86-D011-B42D-00C04FC964FF"/>
  <mim:ref xlink:href="#{6f9619ff-8b86-d011-b42d-00c04fc964fe}"/>
  <mim:ref xlink:href="#dubbel"/>
  <mim:ref xlink:href="#niemand"/>
  <mim:ref xlink:href="#niemand"/>
  <mim:ref xlink:href="#"/>
  <mim:ref xlink:href="#"/>
  <mim:ref xlink:href="http://example.org/#dubbel"/>
</mim:Informatiemodel>)";

// The order in IdsModel fixes the indexes. Objecttypes: 0 is a bare upper-case GUID, 1 a GUID in
// braces, 2 and 3 share one id, 4 has an empty id, 5 has none. References: 0 to 2 point at those,
// 3 and 4 share an unmatched id, 5 and 6 are a bare "#", and 7 is an absolute URL.
TEST(NormalizeIds, MapsIdsReferencesAndIdentifications) {
    const DomDocument doc = LoadDocumentFromString(IdsModel);
    // Works in place on the loaded document; the lists below are read after it has run.
    NormalizeIds(doc);
    const DomNodeList types = doc.selectNodes("//mim:Objecttype");
    const QStringList refs = SelectNodeTexts(doc.asNode(), "//mim:ref/@xlink:href");
    auto id = [&](int i) { return GetAttributeText(types.at(i), "id"); };
    auto identificatie = [&](int i) { return SelectNodeText(types.at(i), "mim:identificatie"); };

    EXPECT_EQ(id(0), "6F9619FF-8B86-D011-B42D-00C04FC964FF") << "a bare GUID stays, upper case too";
    EXPECT_EQ(refs.at(0), "#6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // An empty identification of an element with a kept GUID becomes urn:uuid: followed by that
    // GUID.
    EXPECT_EQ(identificatie(0), "urn:uuid:6F9619FF-8B86-D011-B42D-00C04FC964FF");

    EXPECT_TRUE(UuidForm.match(id(1)).hasMatch()) << "braces make it a non-GUID id: " << id(1).toStdString();
    // The reference follows its element's new id.
    EXPECT_EQ(refs.at(1), "#" + id(1));

    EXPECT_TRUE(UuidForm.match(id(2)).hasMatch());
    // The shared old id maps once to a single new UUID, so both elements still share it and
    // reference 2 follows.
    EXPECT_EQ(id(2), id(3)) << "a duplicate stays a duplicate";
    EXPECT_EQ(refs.at(2), "#" + id(2));
    // Identifications that are already absolute URIs are left alone, even when the element's id
    // changes.
    EXPECT_EQ(identificatie(2), "urn:uuid:oud") << "an absolute URI stays";
    EXPECT_EQ(identificatie(3), "https://example.org/x");

    EXPECT_TRUE(UuidForm.match(id(4)).hasMatch());
    EXPECT_EQ(identificatie(4), "urn:uuid:" + id(4)) << "a plain word is replaced";
    EXPECT_TRUE(UuidForm.match(id(5)).hasMatch()) << "an absent id is made";
    // An empty id and an absent id do not share a mapping, so each element gets its own UUID.
    EXPECT_NE(id(4), id(5));

    const QString model = GetAttributeText(doc.documentElement(), "id");
    // The root's placeholder identification is replaced by urn:uuid: and the root's new id.
    EXPECT_EQ(SelectNodeText(doc.documentElement(), "mim:identificatie"), "urn:uuid:" + model);

    // References to nothing: one new UUID per old id, shared by all its references, matching no element.
    EXPECT_EQ(refs.at(3), refs.at(4));
    // mid(1) drops the leading # before looking up the id.
    EXPECT_TRUE(FindElementById(doc, refs.at(3).mid(1)).isNull());
    EXPECT_EQ(refs.at(5), refs.at(6));
    // Different old ids, the unmatched name and the empty fragment, get different UUIDs.
    EXPECT_NE(refs.at(5), refs.at(3));
    EXPECT_EQ(refs.at(7), "http://example.org/#dubbel") << "only references that start with # are mapped";

    // Elements without id (constraints) each get an identification of their own.
    const QStringList constraints = SelectNodeTexts(doc.asNode(), "//mim:Constraint/mim:identificatie");
    EXPECT_TRUE(constraints.at(0).startsWith("urn:uuid:"));
    EXPECT_NE(constraints.at(0), constraints.at(1));
}

TEST(NormalizeIds, TwoRunsGiveDifferentUuidsAndAMapKeepsItsUuids) {
    const DomDocument a = LoadDocumentFromString(IdsModel);
    const DomDocument b = LoadDocumentFromString(IdsModel);
    NormalizeIds(a);
    NormalizeIds(b);
    // UUIDs are random per run, so fixtures can pin only their form, never their values.
    EXPECT_NE(GetAttributeText(a.documentElement(), "id"), GetAttributeText(b.documentElement(), "id"));

    QHash<QString, QString> one, two;
    // MapIdToUuid memoizes in the map it is given: the same key in the same map gives the same
    // UUID, and in a fresh map a new one.
    EXPECT_EQ(MapIdToUuid(one, "x"), MapIdToUuid(one, "x"));
    EXPECT_NE(MapIdToUuid(one, "x"), MapIdToUuid(two, "x"));
    EXPECT_TRUE(UuidForm.match(MapIdToUuid(one, "x")).hasMatch());
    // A bare GUID is returned exactly as given, mixed case included, without being replaced.
    EXPECT_EQ(MapIdToUuid(one, "6F9619FF-8b86-d011-b42d-00c04fc964ff"), "6F9619FF-8b86-d011-b42d-00c04fc964ff");
    EXPECT_NE(MapIdToUuid(one, "{6f9619ff-8b86-d011-b42d-00c04fc964ff}"), "{6f9619ff-8b86-d011-b42d-00c04fc964ff}")
        << "an id in braces is no bare GUID";
}

// ---------------------------------------------------------------------------------------------------------------

TEST(OpenModel, FilesThatAreNoModelFailWithoutResult) {
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    QTemporaryDir dir;
    // messageStart must begin the error message. Unfinished XML fails while loading; a root from
    // another vocabulary, an unknown namespace, or a MIM element that is not the model root fails
    // recognition.
    struct Case {
        const char* name;
        const char* content;
        const char* messageStart;
    } cases[] = {
        {"kapot.xml", "<mim:Informatiemodel xmlns:mim='http://www.geostandaarden.nl/mim/mim-core/1.2'>",
         "Error loading or parsing document "},
        {"rdf.xml", "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/>",
         "Het bestand dat je probeert te openen kon niet worden herkend als MIM model."},
        {"vreemd.xml", "<Informatiemodel xmlns='urn:iets-anders'/>",
         "Het bestand dat je probeert te openen kon niet worden herkend als MIM model."},
        {"fragment.xml", "<mim:Objecttype xmlns:mim='http://www.geostandaarden.nl/mim/mim-core/1.2'/>",
         "Het bestand dat je probeert te openen kon niet worden herkend als MIM model."},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        test::WriteTextFile(path, c.content);
        // result is assigned only if OpenMimXmlFile returns, so after a throw isNull confirms that
        // no partial document escaped.
        DomDocument result;
        try {
            result = OpenMimXmlFile(path, templates);
            ADD_FAILURE() << "expected a failure for " << c.name;
        } catch (const ETrevoloError& error) {
            EXPECT_TRUE(error.message().startsWith(c.messageStart)) << c.name << ": " << error.what();
        }
        EXPECT_TRUE(result.isNull()) << c.name;
    }
    const QString mim11 = dir.filePath("mim11.xml");
    test::WriteTextFile(mim11, "<mim:Informatiemodel xmlns:mim='" + ns::Mim11 + "'/>");
    // A MIM 1.1 root is not among the failures; MimXmlKind recognizes it as Mim11.
    EXPECT_EQ(MimXmlKind(LoadDocumentFromFile(mim11)), TMimXmlKind::Mim11);
}

TEST(OpenModel, NewModelTemplate) {
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    const QString text = GetResourceText("XML_NEW_MODEL_TEMPLATE");
    EXPECT_TRUE(text.contains("<!--"));
    // The resource text keeps its XML comment and must not start with a byte-order mark.
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    // The template goes through the same conversion as an opened file, which must supply the
    // generated id and identification checked below.
    const DomDocument model = ToModelDocument(LoadDocumentFromString(text), templates);
    const DomNode root = model.documentElement();
    const QString id = GetAttributeText(root, "id");
    EXPECT_TRUE(UuidForm.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(SelectNodeText(root, "mim:identificatie"), "urn:uuid:" + id);
    EXPECT_EQ(SelectNodeText(root, "mim:MIMVersie"), "1.2");
    for (const char* container : {"mim:domeinen", "mim:views", "mim:extern"}) {
        EXPECT_FALSE(root.selectSingleNode(container).isNull()) << container;
    }
    EXPECT_EQ(GetEditorAttribute(root, "nodeType"), "modelelement");
}

// ---------------------------------------------------------------------------------------------------------------

TEST(MimSchemas, AcceptWhatTheEditorSavesAndRefuseWhatTheStandardForbids) {
    // Must run before RelatierolSchemas and RelatiesoortSchemas are used; the schemas come from
    // the source tree.
    LoadSchemaCollections(test::SourcePath("xsd/1.2"));
    const QDir fixtures(FixturePath("xsd"));
    int checked = 0;
    for (const QString& name : fixtures.entryList({"*.xml"}, QDir::Files)) {
        // A file is checked against the relatierol collection if its name contains relatierol or
        // is one of the two listed error files; every other file uses relatiesoort. Example:
        // fout-doelrol-ontbreekt.xml uses relatierol and must produce errors.
        const bool rol = name.contains("relatierol") || name == "fout-relatiemetagegevens-op-relatiesoort.xml" ||
                         name == "fout-doelrol-ontbreekt.xml";
        const SchemaCollection& schemas = rol ? RelatierolSchemas() : RelatiesoortSchemas();
        const QList<SchemaError> errors = schemas.validate(LoadDocumentFromFile(fixtures.filePath(name)));
        if (name.startsWith("fout-")) {
            EXPECT_FALSE(errors.isEmpty()) << name.toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty())
                << name.toStdString() << ": " << (errors.isEmpty() ? "" : errors.first().message.toStdString());
        }
        ++checked;
    }
    // Pins the folder at 24 XML files, so adding or removing a fixture fails here until this
    // number is changed.
    EXPECT_EQ(checked, 24);
}

} // namespace
