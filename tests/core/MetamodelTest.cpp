// The metamodel description is data the tree, the grid and validation run on: these checks pin its shape.

#include "Constants.h"
#include "Helpers.h"
#include "XmlHelpers.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Shared fixture: the embedded metamodel is parsed once into a static document that every test in
// the suite reads, so no test may change it.
class Metamodel : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so later tests see the same parsed document.
    static void SetUpTestSuite() { doc = LoadDocumentFromResource("XML_META_MODEL_DOC"); }
    // Number of nodes the XPath selects, so a path that matches nothing gives zero instead of
    // failing on its own.
    static int count(const QString& xpath) { return doc.selectNodes(xpath).size(); }
    static QString text(const QString& xpath) { return SelectNodeText(doc.asNode(), xpath); }
    static DomDocument doc;
};
// The out-of-class definition the static member needs, default-constructed until SetUpTestSuite
// assigns it.
DomDocument Metamodel::doc;

// The root's 55 children split at index 33: templates 0 to 32 carry nodeType modelelement and no
// grouping, and declarations 33 to 54 all carry grouping. The four boundary names pin the order,
// so inserting a child anywhere shifts these checks.
TEST_F(Metamodel, TemplatesThenDeclarationsInOrder) {
    const DomNodeList children = doc.documentElement().childElements();
    ASSERT_EQ(children.size(), 55);
    EXPECT_EQ(doc.documentElement().localName(), "metamodel");
    // The root element has no namespace; only the editor attributes are namespaced, under
    // EditorNamespace.
    EXPECT_TRUE(doc.documentElement().namespaceUri().isEmpty());
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(GetEditorAttribute(children.at(i), "nodeType"), "modelelement") << i;
        EXPECT_FALSE(children.at(i).hasAttributeNS(EditorNamespace, "grouping")) << i;
    }
    for (int i = 33; i < 55; ++i) {
        EXPECT_TRUE(children.at(i).hasAttributeNS(EditorNamespace, "grouping")) << i;
    }
    EXPECT_EQ(children.first().nodeName(), "mim:Extern");
    EXPECT_EQ(children.at(32).nodeName(), "mim:GeneralisatieGegevensgroeptypen");
    EXPECT_EQ(children.at(33).nodeName(), "mim:domeinen");
    EXPECT_EQ(children.last().nodeName(), "mim-ext:kenmerken");
}

// Exact totals, so adding or removing a template, metadata item or wrapper in the metamodel means
// updating the matching number here.
TEST_F(Metamodel, Counts) {
    EXPECT_EQ(count("/*/*[@me:hasIdAttr='true']"), 31);
    EXPECT_EQ(count("/*/*[@me:canMove='true']"), 27);
    // Metadata items sit one level below the top-level templates, so this counts the items of
    // every template together.
    EXPECT_EQ(count("/*/*/*[@me:nodeType='metadata']"), 396) << "392 plus the two items on each role with roles leading";
    EXPECT_EQ(count("/*/*/*[@me:nodeType='wrapper']"), 76);
    EXPECT_EQ(count("/*/mim:Objecttype/*"), 21);
    EXPECT_EQ(count("/*/mim:Attribuutsoort/*"), 30);
    EXPECT_EQ(count("/*/mim-ext:Kenmerk/*"), 2);
    EXPECT_EQ(count("/*/mim:Constraint/*"), 5);
    // No model element template may carry isCritical at all, whatever its value.
    EXPECT_EQ(count("/*/*[@me:nodeType='modelelement'][@me:isCritical]"), 0);
}

// Checks the raw resource text rather than the parsed tree: the prefix me is declared exactly
// once, it is bound to EditorNamespace, and no byte order mark comes first.
TEST_F(Metamodel, OneEditorNamespaceEverywhere) {
    const QString xml = GetResourceText("XML_META_MODEL_DOC");
    EXPECT_EQ(xml.count("xmlns:me="), 1);
    EXPECT_TRUE(xml.contains("xmlns:me=\"" + EditorNamespace + "\""));
    EXPECT_FALSE(xml.startsWith(QChar(0xFEFF)));
}

// Every editor and validator named anywhere must be in these sets, and the validators used must
// equal the set. Dropping the last use of a validator therefore also means removing it here.
TEST_F(Metamodel, EditorsValidatorsAndChildTemplatesAreKnown) {
    const QSet<QString> editors{"stringEdit",
                                "xhtmlEdit",
                                "booleanEdit",
                                "nonEdit",
                                "comboStringEdit",
                                "comboEdit",
                                "refEdit",
                                "keuzeDatatypenEdit",
                                "keuzeRelatiedoelenEdit",
                                "keuzeRefAttribuutsoortenEdit"};
    const QSet<QString> validators{"booleanValidator",
                                   "enumValidator",
                                   "enumeratieValidator",
                                   "formeelPatroonValidator",
                                   "informatieModelValidator",
                                   "kardinaliteitValidator",
                                   "kenmerkenValidator",
                                   "keuzeDatatypenValidator",
                                   "keuzeRefAttribuutsoortenValidator",
                                   "keuzeRelatiedoelenValidator",
                                   "lengteValidator",
                                   "minMaxValidator",
                                   "mixinValidator",
                                   "naamValidator",
                                   "objecttypeGegevensgroeptypeValidator",
                                   "packageValidator",
                                   "refValidator",
                                   "referentielijstValidator",
                                   "uriValidator",
                                   "xhtmlValidator"};
    QSet<QString> usedValidators;
    for (const QString& editor : SelectNodeTexts(doc.asNode(), "//@me:editor")) {
        EXPECT_TRUE(editors.contains(editor)) << editor.toStdString();
    }
    for (const QString& validator : SelectNodeTexts(doc.asNode(), "//@me:validator")) {
        EXPECT_TRUE(validators.contains(validator)) << validator.toStdString();
        usedValidators.insert(validator);
    }
    EXPECT_EQ(usedValidators, validators);
    const QStringList childTemplates = SelectNodeTexts(doc.asNode(), "//@me:childsXslt");
    EXPECT_FALSE(childTemplates.isEmpty());
    for (const QString& name : childTemplates) {
        // Each child template name must carry the XSLT_ADD_TEMPLATES_ prefix and resolve to a
        // registered resource path.
        EXPECT_TRUE(name.startsWith("XSLT_ADD_TEMPLATES_") && !ResourcePath(name).isEmpty()) << name.toStdString();
    }
}

// The first expression matches when the attribute sits under a KeuzeAttributen that holds fewer
// than three attributes, so with two left it matches.
TEST_F(Metamodel, ValuesThatMatter) {
    EXPECT_EQ(text("/*/mim:Attribuutsoort/@me:cantDelete"),
              "ancestor::mim:KeuzeAttributen[count(mim:keuzeAttributen/mim:Attribuutsoort) < 3]");
    EXPECT_EQ(text("/*/mim:Doel[@me:rmtVariant='Relatierol leidend']/@me:cantDelete"), "/*");
    EXPECT_EQ(text("/*/mim:Attribuutsoort/mim:kardinaliteit"), "1");
    EXPECT_EQ(text("/*/mim:Informatiemodel/mim:MIMVersie"), "1.2");
    EXPECT_EQ(text("/*/mim:Objecttype/mim:indicatieAbstractObject"), "false");
    // A semicolon-separated list of the five datatype element names allowed as children.
    EXPECT_EQ(text("/*/mim:datatypen/@me:childs"),
              "mim:Referentielijst;mim:Codelijst;mim:Enumeratie;mim:GestructureerdDatatype;mim:PrimitiefDatatype");
    EXPECT_EQ(count("/*/mim:Relatiesoort"), 2) << "one template per relation-modelling variant";
    // None of these four templates may have a canMove attribute, with any value.
    EXPECT_EQ(count("/*/*[self::mim:Relatieklasse or self::mim:Informatiemodel or self::mim:Bron or "
                    "self::mim:Doel][@me:canMove]"),
              0);
}

} // namespace
