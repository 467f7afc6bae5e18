// The reference editor's rules on a small model that reaches each place a reference stands: which candidates each
// place offers in which order, which one is shown as chosen, and the one element a choice leaves behind.

#include "RefValue.h"
#include "Constants.h"
#include "GridFixtures.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// The primitive names come before the model's datatypes in every type list, because their sort key
// starts with 01. Among themselves they run alphabetically, so "Integer" is at index 6.
const QStringList Primitives = {"Boolean", "CharacterString", "Date", "DateTime", "Day", "Decimal",
                                "Integer", "Month",           "Real", "URI",      "Year"};

// Ordered by the kind code in the sort key (02 PrimitiefDatatype up to 07 KeuzeDatatypen) and then
// by name within a kind. For example, Adresregel comes before Bedrag, and both come after the 02
// entries.
const QStringList Datatypes = {"PrimitiefDatatype: Code (Kern)",
                               "PrimitiefDatatype: Tekst (Kern)",
                               "GestructureerdDatatype: Adresregel (Kern)",
                               "GestructureerdDatatype: Bedrag (Extra)",
                               "Enumeratie: Kleur (Kern)",
                               "Enumeratie: Maat (Extra)",
                               "Codelijst: Landen (Kern)",
                               "Referentielijst: Postcodes (Kern)",
                               "KeuzeDatatypen: Vorm (Kern)"};

// The metadatum `item` of the model element of `kind` named `name`.
DomNode Metadatum(const DomDocument& doc, const QString& kind, const QString& name, const QString& item) {
    // Named finds the element by kind and name, and the item is an XPath relative to that element.
    const DomNode element = Named(doc, kind, name);
    const DomNode found = element.selectSingleNode(item);
    // A missing item is reported with its path, but the null node is still returned, so the
    // remaining cases still run.
    EXPECT_FALSE(found.isNull()) << item.toStdString();
    return found;
}

} // namespace

// For each place the test checks, in this order: the rule number, the offered texts, the shown
// text, the selected index, and that binding left the document untouched.
TEST(RefValue, EachPlaceOffersItsCandidatesInSortKeyOrder) {
    const DomDocument doc = OpenGridModel();
    // The wildcard step accepts any element between supertypen and supertype, so one path reaches
    // the supertype of every kind.
    const QString gen = QStringLiteral("mim:supertypen/*/mim:supertype");
    // The rule is what FindRefRule returns, with -1 where none applies. An empty selected text
    // means nothing is chosen. In the group-type case, Constructie (key 10_Punt) comes before
    // Gegevensgroeptype (key _Bereik) because the digit 1 sorts before the underscore.
    struct Case {
        const char* name;
        DomNode metadatum;
        int rule;
        QStringList items;
        QString selected;
    } cases[] = {
        {"type of an attribute type", Metadatum(doc, "mim:Attribuutsoort", "naam", "mim:type"), 0,
         Primitives + Datatypes, "Integer"},
        {"type of a reference element", Metadatum(doc, "mim:ReferentieElement", "code", "mim:type"), 0,
         Primitives + Datatypes, "CharacterString"},
        {"supertype of an object type: every object type and construct but its own",
         Metadatum(doc, "mim:Objecttype", "Persoon", gen),
         1,
         {"Objecttype: Adres (Kern)", "Objecttype: Perceel (Basis)", "Objecttype: zebra (Extra)",
          "Objecttype: -- Naam onbekend -- (Kern)", "Constructie: Punt (Kern)"},
         "Objecttype: Adres (Kern)"},
        {"supertype of a group type: kinds without a code come last",
         Metadatum(doc, "mim:Gegevensgroeptype", "Periode", gen),
         2,
         {"Constructie: Punt (Kern)", "Gegevensgroeptype: Bereik (Kern)"},
         ""},
        {"supertype of a primitive datatype: primitive names too", Metadatum(doc, "mim:PrimitiefDatatype", "Code", gen),
         3, Primitives + QStringList{"PrimitiefDatatype: Tekst (Kern)"}, "PrimitiefDatatype: Tekst (Kern)"},
        {"supertype of a structured datatype",
         Metadatum(doc, "mim:GestructureerdDatatype", "Adresregel", gen),
         4,
         {"GestructureerdDatatype: Bedrag (Extra)"},
         ""},
        {"supertype of an enumeration",
         Metadatum(doc, "mim:Enumeratie", "Kleur", gen),
         5,
         {"Enumeratie: Maat (Extra)"},
         ""},
        {"supertype of a code list: only itself of its kind",
         Metadatum(doc, "mim:Codelijst", "Landen", gen),
         6,
         {},
         ""},
        {"supertype of a reference list", Metadatum(doc, "mim:Referentielijst", "Postcodes", gen), 7, {}, ""},
        {"group type of a data group",
         Metadatum(doc, "mim:Gegevensgroep", "geldigheid", "mim:gegevensgroeptype"),
         8,
         {"Gegevensgroeptype: Bereik (Kern)", "Gegevensgroeptype: Periode (Kern)"},
         "Gegevensgroeptype: Periode (Kern)"},
        {"target of a relation type: domains only, choices after the object types",
         Metadatum(doc, "mim:Relatiesoort", "woont op", "mim:doel"),
         9,
         {"Objecttype: Adres (Kern)", "Objecttype: Persoon (Kern)", "Objecttype: zebra (Extra)",
          "Objecttype: -- Naam onbekend -- (Kern)", "KeuzeRelatiedoelen: Betaler (Kern)"},
         "Objecttype: Adres (Kern)"},
        {"target of an external link: views only",
         Metadatum(doc, "mim:ExterneKoppeling", "perceel", "mim:doel"),
         10,
         {"Objecttype: Perceel (Basis)"},
         "Objecttype: Perceel (Basis)"},
        {"a place no rule covers", Metadatum(doc, "mim:Objecttype", "Persoon", "mim:naam"), -1, {}, ""},
        {"a reference whose target is gone selects nothing", Metadatum(doc, "mim:Attribuutsoort", "weg", "mim:type"), 0,
         Primitives + Datatypes, ""},
    };
    for (const Case& c : cases) {
        // The rule is checked on its own, apart from Bind, so a wrong rule number is not hidden
        // behind a list that happens to match.
        EXPECT_EQ(FindRefRule(c.metadatum), c.rule) << c.name;
        const QString before = doc.xml();
        TRefValue value;
        value.Bind(c.metadatum);
        EXPECT_EQ(value.ItemTexts(), c.items) << c.name;
        EXPECT_EQ(value.Text(), c.selected) << c.name;
        // The index is derived from the expected lists. For "Integer" in Primitives + Datatypes it
        // is 6, and for an empty selected text it is -1, even where items are offered.
        EXPECT_EQ(value.SelectedIndex(), c.selected.isEmpty() ? -1 : int(c.items.indexOf(c.selected))) << c.name;
        EXPECT_EQ(doc.xml(), before) << c.name << ": binding writes nothing";
    }
}

TEST(RefValue, SortKeys) {
    const DomDocument doc = OpenGridModel();
    const DomNode nameless = doc.selectSingleNode(QStringLiteral("//mim:Objecttype[not(mim:naam)]"));
    struct Case {
        // A primitive is given by its name with a null node, and a model element by its node with
        // both texts left empty.
        TRefCandidate candidate;
        const char* key;
    } cases[] = {
        {{"Integer", DomNode(), "Integer"}, "01_Integer"},
        {{"", Named(doc, "mim:PrimitiefDatatype", "Tekst"), ""}, "02_Tekst"},
        {{"", Named(doc, "mim:GestructureerdDatatype", "Bedrag"), ""}, "03_Bedrag"},
        {{"", Named(doc, "mim:Enumeratie", "Kleur"), ""}, "04_Kleur"},
        {{"", Named(doc, "mim:Codelijst", "Landen"), ""}, "05_Landen"},
        {{"", Named(doc, "mim:Referentielijst", "Postcodes"), ""}, "06_Postcodes"},
        {{"", Named(doc, "mim:KeuzeDatatypen", "Vorm"), ""}, "07_Vorm"},
        {{"", Named(doc, "mim:Objecttype", "zebra"), ""}, "09_zebra"},
        {{"", nameless, ""}, "09_ZZ"},
        {{"", Named(doc, "mim-ext:Constructie", "Punt"), ""}, "10_Punt"},
        {{"", Named(doc, "mim:KeuzeRelatiedoelen", "Betaler"), ""}, "_Betaler"},
        {{"", Named(doc, "mim:Gegevensgroeptype", "Bereik"), ""}, "_Bereik"},
    };
    for (const Case& c : cases) {
        // Each key is a two-digit kind code, an underscore and the name. Choice lists and group
        // types have no code, so their keys begin with the underscore alone.
        EXPECT_EQ(GetRefSortKey(c.candidate), QString::fromUtf8(c.key));
    }
}

TEST(RefValue, ElementsOutsideAPackageOrWithoutANameSayWhatIsUnknown) {
    // Not a model the editor would make, but a list must still say something for such an element.
    const DomDocument doc = LoadDocumentFromString(QStringLiteral(
        R"(<mim:Informatiemodel xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"><mim:datatypen>)"
        R"(<mim:Enumeratie id="los"><mim:naam>Los</mim:naam></mim:Enumeratie><mim:Enumeratie/></mim:datatypen>)"
        R"(<mim:Attribuutsoort><mim:type/></mim:Attribuutsoort></mim:Informatiemodel>)"));
    // The document has exactly one mim:type, so binding to the first match binds to the attribute
    // type's type.
    TRefValue value;
    value.Bind(doc.selectSingleNode(QStringLiteral("//mim:type")));
    // Skipping the 11 primitive names leaves the two enumerations. The named one comes before the
    // nameless one, and each says its package is unknown.
    EXPECT_EQ(value.ItemTexts().mid(Primitives.size()),
              QStringList({"Enumeratie: Los (-- Package naam onbekend --)",
                           "Enumeratie: -- Naam onbekend -- (-- Package naam onbekend --)"}));

    // Choosing the one without name or id still writes a reference, to "#" and with a text that says so.
    EXPECT_TRUE(value.Pick(Primitives.size() + 1));
    // After the pick, the reference is the single child of mim:type.
    const DomNode reference = doc.selectSingleNode(QStringLiteral("//mim:type/*"));
    // The chosen enumeration has no id attribute, so the href falls back to "#" alone.
    EXPECT_EQ(reference.attributeNS(ns::Xlink, QStringLiteral("href")), QStringLiteral("#"));
    EXPECT_EQ(reference.text(), QStringLiteral("-- Onbekende naam --"));
}

// The model is reopened for each case, so one pick never changes what a later case finds.
TEST(RefValue, AChoiceLeavesExactlyOneReferenceOrDatatype) {
    struct Case {
        const char* kind;
        const char* name;
        const char* item;
        const char* pick;
        const char* namespaceUri;
        const char* written;
        const char* targetKind; // empty: a primitive datatype, no reference
        const char* text;
    } cases[] = {
        {"mim:Attribuutsoort", "naam", "mim:type", "Enumeratie: Kleur (Kern)", "mim-ref", "mim-ref:DatatypeRef",
         "mim:Enumeratie", "Kleur"},
        {"mim:Attribuutsoort", "kleur", "mim:type", "Boolean", "mim", "mim:Datatype", "", "Boolean"},
        {"mim:Attribuutsoort", "weg", "mim:type", "KeuzeDatatypen: Vorm (Kern)", "mim-ref", "mim-ref:DatatypeRef",
         "mim:KeuzeDatatypen", "Vorm"},
        {"mim:Objecttype", "Persoon", "mim:supertypen/*/mim:supertype", "Constructie: Punt (Kern)", "mim-ext",
         "mim-ext:ConstructieRef", "mim-ext:Constructie", "Punt"},
        {"mim:Objecttype", "Persoon", "mim:supertypen/*/mim:supertype", "Objecttype: zebra (Extra)", "mim-ref",
         "mim-ref:ObjecttypeRef", "mim:Objecttype", "zebra"},
        {"mim:Gegevensgroep", "geldigheid", "mim:gegevensgroeptype", "Gegevensgroeptype: Bereik (Kern)", "mim-ref",
         "mim-ref:GegevensgroeptypeRef", "mim:Gegevensgroeptype", "Bereik"},
        {"mim:Relatiesoort", "woont op", "mim:doel", "KeuzeRelatiedoelen: Betaler (Kern)", "mim-ref",
         "mim-ref:KeuzeRef", "mim:KeuzeRelatiedoelen", "Betaler"},
        {"mim:Relatiesoort", "woont op", "mim:doel", "Objecttype: -- Naam onbekend -- (Kern)", "mim-ref",
         "mim-ref:ObjecttypeRef", "", "-- Onbekende naam --"},
    };
    for (const Case& c : cases) {
        const DomDocument doc = OpenGridModel();
        const DomNode metadatum = Metadatum(doc, c.kind, c.name, c.item);
        TRefValue value;
        value.Bind(metadatum);
        // The choice is found by its text, so the case does not depend on where the item sits in
        // the list. The ASSERT ends this case if the text is not offered.
        const int index = value.ItemTexts().indexOf(QString::fromUtf8(c.pick));
        ASSERT_GE(index, 0) << c.pick;
        // Every case picks something other than what the file held, so Pick reports a change.
        EXPECT_TRUE(value.Pick(index)) << c.pick;
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.pick));

        // Exactly one child proves that the old reference or datatype was removed, not kept next
        // to the new one.
        ASSERT_EQ(metadatum.childNodes().size(), 1) << c.pick;
        const DomNode written = metadatum.firstChild();
        EXPECT_EQ(written.nodeName(), QString::fromUtf8(c.written)) << c.pick;
        // The prefix in the case is looked up in the program's prefix table, so both the element
        // name and its namespace URI are checked.
        EXPECT_EQ(written.namespaceUri(), NamespacesByPrefix().value(QString::fromUtf8(c.namespaceUri))) << c.pick;
        EXPECT_EQ(written.text(), QString::fromUtf8(c.text)) << c.pick;
        const QString targetKind = QString::fromUtf8(c.targetKind);
        // A primitive is written as a mim:Datatype holding just the name, with no attributes and
        // no href.
        if (written.nodeName() == u"mim:Datatype") {
            EXPECT_TRUE(written.attributes().isEmpty());
        } else {
            const DomNode target = ResolveHref(written);
            ASSERT_FALSE(target.isNull()) << c.pick;
            // The href is '#' followed by the target's id, and ResolveHref must find that same
            // target.
            EXPECT_EQ(written.attributeNS(ns::Xlink, QStringLiteral("href")), u'#' + target.attribute("id"));
            // The nameless object type has an empty targetKind, because Named cannot find it by
            // name; only its text "-- Onbekende naam --" is checked.
            if (!targetKind.isEmpty()) {
                EXPECT_EQ(target, Named(doc, targetKind, QString::fromUtf8(c.text))) << c.pick;
            }
        }
    }
}

TEST(RefValue, PickingAgainRewritesOnlyWhatChanged) {
    const DomDocument doc = OpenGridModel();
    const DomNode metadatum = Metadatum(doc, "mim:Attribuutsoort", "kleur", "mim:type");
    TRefValue value;
    value.Bind(metadatum);
    // Bind reads the reference already in the file and shows it as chosen.
    ASSERT_EQ(value.Text(), QStringLiteral("Enumeratie: Kleur (Kern)"));

    // The reference as the file had it is what the editor writes: the same choice changes nothing.
    const QString before = doc.xml();
    // Picking the index that is already chosen returns false and leaves the document identical.
    EXPECT_FALSE(value.Pick(value.SelectedIndex()));
    EXPECT_EQ(doc.xml(), before);

    // Renamed elsewhere meanwhile: the same choice writes the target's current name.
    Named(doc, "mim:Enumeratie", "Kleur").selectSingleNode(QStringLiteral("mim:naam")).setText(QStringLiteral("Tint"));
    // The same index now counts as a change, because the reference's text no longer matches the
    // target's name. Only the name is rewritten, and there is still one child.
    EXPECT_TRUE(value.Pick(value.SelectedIndex()));
    EXPECT_EQ(metadatum.text(), QStringLiteral("Tint"));
    EXPECT_EQ(metadatum.childNodes().size(), 1);
}

TEST(RefValue, ChoosingTheSameTargetAgainKeepsTheReferencesAttributes) {
    const DomDocument doc = OpenGridModel();
    const DomNode metadatum = Metadatum(doc, "mim:Attribuutsoort", "kleur", "mim:type");
    // Extra attributes on the existing reference stand for anything a file may carry on it that
    // the editor does not make itself.
    DomNode reference = metadatum.firstChild();
    reference.setAttribute(QStringLiteral("label"), QStringLiteral("tint"));
    reference.setAttribute(QStringLiteral("index"), QStringLiteral("42"));
    TRefValue value;
    value.Bind(metadatum);
    const QString before = metadatum.xml();
    // Choosing the same target again with nothing renamed must keep the reference, its extra
    // attributes included, exactly as it was.
    EXPECT_FALSE(value.Pick(value.SelectedIndex()));
    EXPECT_EQ(metadatum.xml(), before);

    // The target renamed meanwhile: the name is brought up to date, the attributes stay.
    Named(doc, "mim:Enumeratie", "Kleur").selectSingleNode(QStringLiteral("mim:naam")).setText(QStringLiteral("Tint"));
    EXPECT_TRUE(value.Pick(value.SelectedIndex()));
    ASSERT_EQ(metadatum.childNodes().size(), 1);
    EXPECT_EQ(metadatum.firstChild().text(), QStringLiteral("Tint"));
    EXPECT_EQ(metadatum.firstChild().attribute(QStringLiteral("label")), QStringLiteral("tint"));
    EXPECT_EQ(metadatum.firstChild().attribute(QStringLiteral("index")), QStringLiteral("42"));

    // Another target is a new reference: what described the old one goes with it.
    EXPECT_TRUE(value.Pick(value.ItemTexts().indexOf(QStringLiteral("Boolean"))));
    EXPECT_TRUE(metadatum.selectNodes(QStringLiteral(".//@label")).isEmpty());
}

TEST(RefValue, CandidatesAreWhatTheRulesExpressionsSelect) {
    // The lists are gathered in one walk; they must be what the union of "//kind" steps gives, in document order.
    const DomDocument doc = OpenGridModel();
    for (const TRefRule& rule : RefRules()) {
        // Rules scoped other than Document gather their candidates in some other way, so there is
        // no plain "//kind" expression to compare them with.
        if (rule.Scope != TRefScope::Document) {
            continue;
        }
        QStringList steps;
        for (const auto& [namespaceUri, localName] : rule.Kinds) {
            // Each kind is a namespace and local name pair. Its prefix comes from the program's
            // own table, so the XPath uses the same prefixes as the document.
            steps.append(QStringLiteral("//%1:%2").arg(PrefixesByNamespace().value(namespaceUri), localName));
        }
        // The XPath union returns nodes in document order, so the single walk must return the same
        // nodes in that same order, not grouped by kind.
        EXPECT_EQ(SelectDescendantElements(doc.asNode(), rule.Kinds), doc.selectNodes(steps.join(u'|')))
            << steps.join(u'|').toStdString();
    }
}
