// What the tree shows: which elements become nodes, their captions, icons and check boxes.

#include "ModelTree.h"
#include "TreeFixtures.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Only wrappers and model elements become nodes: the root's tree children are its four wrappers in
// document order, and an object type shows only its wrappers, none of them typed as metadata, so
// elements such as mim:naam never appear as nodes.
TEST(ModelTreeRules, OnlyWrappersAndModelElementsBecomeNodes) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    const DomNode root = doc.documentElement();
    QStringList names;
    for (const DomNode& child : TreeChildElements(root)) {
        names.append(child.nodeName());
    }
    // The names are read with nodeName here, so the mim-ext prefix of the last wrapper is part of
    // what is compared; below the object type localName is used instead.
    EXPECT_EQ(names, (QStringList{"mim:domeinen", "mim:views", "mim:extern", "mim-ext:kenmerken"}));

    const DomNode fiets = One(doc, "//mim:Objecttype[mim:naam = 'Fiets']");
    names.clear();
    for (const DomNode& child : TreeChildElements(fiets)) {
        names.append(child.localName());
        EXPECT_NE(TreeNodeType(child), QStringLiteral("metadata"));
    }
    EXPECT_EQ(names, (QStringList{"supertypen", "attribuutsoorten", "gegevensgroepen", "relatiesoorten",
                                  "externeKoppelingen", "constraints", "constructies", "kenmerken"}));
}

TEST(ModelTreeRules, Captions) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    // The small document sets me:nodeType and me:title on its own elements, so the caption rules
    // can be checked on a name with markup characters, an empty name and a titled wrapper that has
    // no children.
    const DomDocument odd = LoadDocumentFromString(QStringLiteral(
        R"(<x:ding xmlns:x="urn:x" xmlns:me="urn:x-trevolo:editor" xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2">
             <mim:Objecttype me:nodeType="modelelement" me:title="Objecttype"><mim:naam>a &lt;b&gt; &amp; c</mim:naam></mim:Objecttype>
             <mim:Objecttype me:nodeType="modelelement" me:title="Objecttype"><mim:naam/></mim:Objecttype>
             <mim:objecttypen me:nodeType="wrapper" me:title="R&amp;D"/>
           </x:ding>)"));
    const DomNodeList oddChildren = odd.documentElement().childElements();
    struct Case {
        const char* name;
        DomNode element;
        bool selected;
        QString caption;
    } cases[] = {
        {"no title: qualified tag name", odd.documentElement(), false, "x:ding"},
        {"model element with name", One(doc, "//mim:Objecttype[mim:naam = 'Fiets']"), false,
         "<b>Objecttype</b>: <i>Fiets</i>"},
        {"name with markup characters is escaped", oddChildren[0], false,
         "<b>Objecttype</b>: <i>a &lt;b&gt; &amp; c</i>"},
        {"empty name: title, colon and blank", oddChildren[1], false, "<b>Objecttype</b>: <i></i>"},
        {"model element without name", One(doc, "//mim:GeneralisatieDatatypen"), false, "<b>Generalisatie</b>"},
        {"wrapper, not selected", One(doc, "//mim:Objecttype[mim:naam = 'Fiets']/mim:attribuutsoorten"), false,
         "<b><font color=\"gray\">Attribuutsoorten [3]</font></b>"},
        {"wrapper, selected", One(doc, "//mim:Objecttype[mim:naam = 'Fiets']/mim:attribuutsoorten"), true,
         "<b><font color=\"white\">Attribuutsoorten [3]</font></b>"},
        {"empty wrapper counts 0", One(doc, "//mim:Objecttype[mim:naam = 'Klant']/mim:attribuutsoorten"), false,
         "<b><font color=\"gray\">Attribuutsoorten [0]</font></b>"},
        {"wrapper title is escaped", oddChildren[2], false, "<b><font color=\"gray\">R&amp;D [0]</font></b>"},
    };
    // Selection only switches a wrapper's font colour from gray to white; the bracketed count is
    // the wrapper's child elements, for example 3 under Fiets's attribuutsoorten and 0 under
    // Klant's.
    for (const Case& c : cases) {
        EXPECT_EQ(TreeCaption(c.element, c.selected), c.caption) << c.name;
    }
}

TEST(ModelTreeRules, IconsAndCheckBoxes) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    // Each case pairs an element with the icon index expected for the expanded flag, and says
    // whether the element gets a check box.
    struct Case {
        const char* xpath;
        bool expanded;
        int image;
        bool checkBox;
    } cases[] = {
        {"/mim:Informatiemodel", false, 3, true},
        {"//mim:Domein[mim:naam = 'Kern']", false, 29, true},
        {"//mim:Objecttype[mim:naam = 'Fiets']", false, 28, true},
        {"//mim:Attribuutsoort[mim:naam = 'merk']", false, 5, true},
        {"//mim:Relatiesoort", false, 4, true},
        {"//mim:GeneralisatieDatatypen", false, 42, true},
        {"//mim:Objecttype[mim:naam = 'Fiets']/mim:attribuutsoorten", false, 20, false},
        {"//mim:Objecttype[mim:naam = 'Fiets']/mim:attribuutsoorten", true, 22, false},
    };
    // Only the wrapper's icon depends on expanded (20 closed, 22 open); the wrapper is the only
    // element here without a check box, while every model element in these cases has one.
    for (const Case& c : cases) {
        const DomNode element = One(doc, c.xpath);
        EXPECT_EQ(TreeImageIndex(element, c.expanded), c.image) << c.xpath;
        EXPECT_EQ(TreeNodeHasCheckBox(element), c.checkBox) << c.xpath;
    }
    // A model element without an id (a constraint) has no check box.
    const DomDocument constraint = LoadDocumentFromString(QStringLiteral(
        R"(<mim:Constraint xmlns:me="urn:x-trevolo:editor" xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
             me:nodeType="modelelement" me:title="Constraint"/>)"));
    EXPECT_FALSE(TreeNodeHasCheckBox(constraint.documentElement()));
    // The constraint gets icon index 42, the same as the generalisation case in the table above.
    EXPECT_EQ(TreeImageIndex(constraint.documentElement(), false), 42);
}

// The relation modelling type read back is the one the shop model was opened with; a model opened
// with an empty type and a null document both give an empty string.
TEST(ModelTreeRules, RelationModellingTypeOfTheModel) {
    EXPECT_EQ(ReadRelatiemodelleringsType(OpenShopModel(RelatierolLeidend)), RelatierolLeidend);
    EXPECT_EQ(ReadRelatiemodelleringsType(OpenShopModel(QString())), QString());
    EXPECT_EQ(ReadRelatiemodelleringsType(DomDocument()), QString());
}

} // namespace
