// The multi-choice values on the small model: the candidates and their order, the marks that the model's current
// references give, and the content that every change of the marks writes.

#include "KeuzeValue.h"
#include "Constants.h"
#include "GridFixtures.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// The child that the XPath item selects under the element of the given kind and name, found with
// Named; a missing child fails the test.
DomNode Metadatum(const DomDocument& doc, const QString& kind, const QString& name, const QString& item) {
    const DomNode found = Named(doc, kind, name).selectSingleNode(item);
    EXPECT_FALSE(found.isNull()) << item.toStdString();
    return found;
}

// The texts of the candidates whose mark is set, in candidate order; Checked() runs in step with
// Candidates().
QStringList CheckedTexts(const TKeuzeValue& value) {
    QStringList texts;
    for (qsizetype i = 0; i < value.Candidates().size(); ++i) {
        if (value.Checked()[i]) {
            texts.append(value.Candidates()[i].Text);
        }
    }
    return texts;
}

// The metadatum's children as "name -> target name" (a reference) or "name: text".
QStringList Written(const DomNode& metadatum) {
    // One entry per child, in document order. A Relatiedoel that holds an ObjecttypeRef to Adres
    // gives "mim:Relatiedoel/mim-ref:ObjecttypeRef -> Adres", and a mim:Datatype with the text
    // Integer gives "mim:Datatype: Integer".
    QStringList result;
    for (DomNode child = metadatum.firstChild(); !child.isNull(); child = child.nextSibling()) {
        DomNode reference = child;
        QString entry = child.nodeName();
        // A Relatiedoel must wrap exactly one reference; the entry then describes that inner
        // reference.
        if (child.nodeName() == u"mim:Relatiedoel") {
            EXPECT_EQ(child.childNodes().size(), 1);
            reference = child.firstChild();
            entry += QStringLiteral("/") + reference.nodeName();
        }
        if (reference.hasAttributeNS(ns::Xlink, QStringLiteral("href"))) {
            const DomNode target = ResolveHref(reference);
            EXPECT_FALSE(target.isNull()) << entry.toStdString();
            // A written reference carries its target's name as its text.
            EXPECT_EQ(reference.text(), SelectNodeText(target, QStringLiteral("mim:naam")));
            entry += QStringLiteral(" -> ") + SelectNodeText(target, QStringLiteral("mim:naam"));
        } else {
            entry += QStringLiteral(": ") + reference.text();
        }
        result.append(entry);
    }
    return result;
}

// The eleven primitive names, in the order expected at the head of the datatype list.
const QStringList Primitives = {"Boolean", "CharacterString", "Date", "DateTime", "Day", "Decimal",
                                "Integer", "Month",           "Real", "URI",      "Year"};

} // namespace

// For each kind of choice: the candidates in list order, the marks given by the references already
// there, and the shown text (the marked texts joined with ", "). Binding alone must not write.
TEST(KeuzeValue, CandidatesOrderMarksAndText) {
    const DomDocument doc = OpenGridModel();
    struct Case {
        const char* name;
        TKeuzeKind kind;
        DomNode metadatum;
        QStringList items;
        QStringList checked;
        const char* text;
    } cases[] = {
        {"relation targets, sorted by text without regard to case",
         TKeuzeKind::Relatiedoelen,
         Metadatum(doc, "mim:KeuzeRelatiedoelen", "Betaler", "mim:keuzeRelatiedoelen"),
         {"-- Naam onbekend -- (Kern)", "Adres (Kern)", "Perceel (Basis)", "Persoon (Kern)", "zebra (Extra)"},
         {"Adres (Kern)", "Persoon (Kern)"},
         "Adres (Kern), Persoon (Kern)"},
        {"datatypes: primitive names, datatypes by kind, constructs last",
         TKeuzeKind::Datatypen,
         Metadatum(doc, "mim:KeuzeDatatypen", "Vorm", "mim:keuzeDatatypen"),
         Primitives + QStringList{"PrimitiefDatatype: Code (Kern)", "PrimitiefDatatype: Tekst (Kern)",
                                  "GestructureerdDatatype: Adresregel (Kern)", "GestructureerdDatatype: Bedrag (Extra)",
                                  "Enumeratie: Kleur (Kern)", "Enumeratie: Maat (Extra)", "Codelijst: Landen (Kern)",
                                  "Referentielijst: Postcodes (Kern)", "KeuzeDatatypen: Vorm (Kern)",
                                  "Constructie: Punt (Kern)"},
         {"Integer", "Constructie: Punt (Kern)"},
         "Integer, Constructie: Punt (Kern)"},
        {"choices between attribute types",
         TKeuzeKind::RefAttribuutsoorten,
         Metadatum(doc, "mim:Objecttype", "Persoon", "mim:keuzen"),
         {"Betaalwijze (Kern)"},
         {"Betaalwijze (Kern)"},
         "Betaalwijze (Kern)"},
        {"nothing chosen yet",
         TKeuzeKind::RefAttribuutsoorten,
         Metadatum(doc, "mim:Objecttype", "Adres", "mim:keuzen"),
         {"Betaalwijze (Kern)"},
         {},
         ""},
    };
    for (const Case& c : cases) {
        // The XML before binding, so each case shows that Bind changes nothing.
        const QString before = doc.xml();
        TKeuzeValue value(c.kind);
        value.Bind(c.metadatum);
        EXPECT_EQ(value.ItemTexts(), c.items) << c.name;
        EXPECT_EQ(CheckedTexts(value), c.checked) << c.name;
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(doc.xml(), before) << c.name << ": binding writes nothing";
    }
}

// A datatype's sort key: a digit for its kind, 1 for a primitive up to 7 for a datatype choice, an
// underscore, then the name. Constructs start with "_", which sorts after the digits, so they come
// last. An element without a name gets "_ZZ".
TEST(KeuzeValue, DatatypeSortKeys) {
    const DomDocument doc = OpenGridModel();
    struct Case {
        TKeuzeCandidate candidate;
        const char* key;
    } cases[] = {
        {{"URI", DomNode(), "URI"}, "1_URI"},
        {{"", Named(doc, "mim:PrimitiefDatatype", "Code"), ""}, "2_Code"},
        {{"", Named(doc, "mim:GestructureerdDatatype", "Bedrag"), ""}, "3_Bedrag"},
        {{"", Named(doc, "mim:Enumeratie", "Maat"), ""}, "4_Maat"},
        {{"", Named(doc, "mim:Codelijst", "Landen"), ""}, "5_Landen"},
        {{"", Named(doc, "mim:Referentielijst", "Postcodes"), ""}, "6_Postcodes"},
        {{"", Named(doc, "mim:KeuzeDatatypen", "Vorm"), ""}, "7_Vorm"},
        {{"", Named(doc, "mim-ext:Constructie", "Punt"), ""}, "_Punt"},
        {{"", doc.selectSingleNode("//mim:Objecttype[not(mim:naam)]"), ""}, "_ZZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDatatypeSortKey(c.candidate), QString::fromUtf8(c.key));
    }
}

// Every change rewrites the metadatum with exactly the marked candidates, in list order, whatever
// order the marks were set in.
TEST(KeuzeValue, EveryChangeWritesExactlyTheCheckedChoicesInListOrder) {
    const DomDocument doc = OpenGridModel();
    const DomNode doelen = Metadatum(doc, "mim:KeuzeRelatiedoelen", "Betaler", "mim:keuzeRelatiedoelen");
    TKeuzeValue value(TKeuzeKind::Relatiedoelen);
    value.Bind(doelen);
    // zebra, marked after Adres and Persoon were already there, is written last because it is last
    // in the list.
    EXPECT_TRUE(value.SetChecked(value.ItemTexts().indexOf("zebra (Extra)"), true));
    EXPECT_EQ(Written(doelen), QStringList({"mim:Relatiedoel/mim-ref:ObjecttypeRef -> Adres",
                                            "mim:Relatiedoel/mim-ref:ObjecttypeRef -> Persoon",
                                            "mim:Relatiedoel/mim-ref:ObjecttypeRef -> zebra"}));
    EXPECT_EQ(value.Text(), QStringLiteral("Adres (Kern), Persoon (Kern), zebra (Extra)"));

    // "Select all": one reference per candidate, in list order.
    EXPECT_TRUE(value.SetChecked(QList<bool>(value.Candidates().size(), true)));
    EXPECT_EQ(doelen.childNodes().size(), value.Candidates().size());
    EXPECT_EQ(Named(doc, "mim:Objecttype", "Adres"), ResolveHref(doelen.childNodes()[1].firstChild()));

    // The last mark gone: an empty metadatum and an empty value.
    EXPECT_TRUE(value.SetChecked(QList<bool>(value.Candidates().size(), false)));
    EXPECT_FALSE(doelen.hasChildNodes());
    EXPECT_EQ(value.Text(), QString());
    // The same marks again change nothing, so false. A list whose length differs from the number
    // of candidates is refused.
    EXPECT_FALSE(value.SetChecked(QList<bool>(value.Candidates().size(), false)));
    EXPECT_FALSE(value.SetChecked({true})) << "one mark per candidate";

    const DomNode datatypen = Metadatum(doc, "mim:KeuzeDatatypen", "Vorm", "mim:keuzeDatatypen");
    TKeuzeValue types(TKeuzeKind::Datatypen);
    types.Bind(datatypen);
    // Boolean and Kleur join Integer and Punt, which were marked already. The result is written in
    // list order: primitives as mim:Datatype with text, then datatype references, then the
    // construct reference.
    EXPECT_TRUE(types.SetChecked(types.ItemTexts().indexOf("Boolean"), true));
    EXPECT_TRUE(types.SetChecked(types.ItemTexts().indexOf("Enumeratie: Kleur (Kern)"), true));
    EXPECT_EQ(Written(datatypen), QStringList({"mim:Datatype: Boolean", "mim:Datatype: Integer",
                                               "mim-ref:DatatypeRef -> Kleur", "mim-ext:ConstructieRef -> Punt"}));

    const DomNode keuzen = Metadatum(doc, "mim:Objecttype", "Adres", "mim:keuzen");
    TKeuzeValue choices(TKeuzeKind::RefAttribuutsoorten);
    choices.Bind(keuzen);
    // Index 0 is the only candidate, Betaalwijze.
    EXPECT_TRUE(choices.SetChecked(0, true));
    EXPECT_EQ(Written(keuzen), QStringList({"mim-ref:KeuzeRef -> Betaalwijze"}));
}

// A comment and a reference whose target does not resolve are kept by binding. The first change
// rewrites the metadatum with only the marked references, so both are gone.
TEST(KeuzeValue, OtherContentAndDanglingReferencesGoAtTheFirstChange) {
    const DomDocument doc = OpenGridModel();
    DomDocument edit = doc;
    DomNode doelen = Metadatum(doc, "mim:KeuzeRelatiedoelen", "Betaler", "mim:keuzeRelatiedoelen");
    doelen.appendChild(edit.createComment(QStringLiteral("nog nakijken")));
    DomNode dangling = edit.createElementNS(ns::Mim, QStringLiteral("mim:Relatiedoel"));
    DomNode reference = edit.createElementNS(ns::MimRef, QStringLiteral("mim-ref:ObjecttypeRef"));
    // This href leads to no element, so the reference gives no mark.
    reference.setAttributeNS(ns::Xlink, QStringLiteral("xlink:href"), QStringLiteral("#weg"));
    dangling.appendChild(reference);
    doelen.appendChild(dangling);

    TKeuzeValue value(TKeuzeKind::Relatiedoelen);
    value.Bind(doelen);
    EXPECT_EQ(CheckedTexts(value), QStringList({"Adres (Kern)", "Persoon (Kern)"}));
    // The two references, the comment and the dangling target make four children.
    EXPECT_EQ(doelen.childNodes().size(), 4) << "binding keeps them";
    EXPECT_TRUE(value.SetChecked(value.ItemTexts().indexOf("Adres (Kern)"), false));
    EXPECT_EQ(Written(doelen), QStringList({"mim:Relatiedoel/mim-ref:ObjecttypeRef -> Persoon"}));
}

TEST(KeuzeValue, ReferencesLeftAloneKeepEveryAttribute) {
    // Labels and indexes as converted models carry them; the user changes one mark, the other references stay as
    // they were, attributes, ids and text alike.
    struct Case {
        const char* name;
        TKeuzeKind kind;
        const char* owner;
        const char* ownerName;
        const char* item;
        const char* labelled; // the references given a label
        const char* check;    // the item the user checks
    } cases[] = {
        {"relation targets", TKeuzeKind::Relatiedoelen, "mim:KeuzeRelatiedoelen", "Betaler", "mim:keuzeRelatiedoelen",
         "*/mim-ref:ObjecttypeRef", "zebra (Extra)"},
        {"datatypes", TKeuzeKind::Datatypen, "mim:KeuzeDatatypen", "Vorm", "mim:keuzeDatatypen",
         "mim-ext:ConstructieRef", "Enumeratie: Kleur (Kern)"},
        {"attribute choices", TKeuzeKind::RefAttribuutsoorten, "mim:Objecttype", "Persoon", "mim:keuzen",
         "mim-ref:KeuzeRef", nullptr},
    };
    for (const Case& c : cases) {
        const DomDocument doc = OpenGridModel();
        const DomNode metadatum = Metadatum(doc, c.owner, c.ownerName, c.item);
        int n = 0;
        // Labels hold markup characters and a quote, so an unchanged reference must keep them
        // exactly as they were. Each reference also gets an index of 100 + n, and a Relatiedoel
        // parent gets an id.
        for (DomNode reference : metadatum.selectNodes(QString::fromUtf8(c.labelled))) {
            reference.setAttribute(QStringLiteral("label"), QStringLiteral("label <%1> & \"x\"").arg(++n));
            reference.setAttribute(QStringLiteral("index"), QString::number(100 + n));
            if (reference.parentNode().localName() == u"Relatiedoel") {
                DomNode(reference.parentNode()).setAttribute(QStringLiteral("id"), QStringLiteral("rd-%1").arg(n));
            }
        }
        // At least one reference must have been labelled, or the case would prove nothing.
        ASSERT_GT(n, 0) << c.name;
        QStringList before;
        for (const DomNode& child : metadatum.childElements()) {
            before.append(child.xml());
        }

        TKeuzeValue value(c.kind);
        value.Bind(metadatum);
        // The marks as they are: nothing to write.
        EXPECT_FALSE(value.SetChecked(value.Checked())) << c.name;
        // The case for attribute choices has no item to check, so only the unchanged marks are
        // tested there.
        if (c.check != nullptr) {
            const int index = value.ItemTexts().indexOf(QString::fromUtf8(c.check));
            ASSERT_GE(index, 0) << c.check;
            EXPECT_TRUE(value.SetChecked(index, true)) << c.name;
        }
        QStringList after;
        for (const DomNode& child : metadatum.childElements()) {
            after.append(child.xml());
        }
        // Each earlier child's XML must still be there, unchanged; the number of children grows by
        // one only when an item was checked.
        for (const QString& xml : before) {
            EXPECT_TRUE(after.contains(xml)) << c.name << ": lost " << xml.toStdString();
        }
        EXPECT_EQ(after.size(), before.size() + (c.check != nullptr ? 1 : 0)) << c.name;
        // No label was lost or added.
        EXPECT_EQ(metadatum.selectNodes(QStringLiteral(".//@label")).size(), n) << c.name;
    }
}

// A name with a comma, "A,B", is shown as "A, B", like the ", " between two choices.
TEST(KeuzeValue, ACommaInANameGetsABlankAfterIt) {
    const DomDocument doc = OpenGridModel();
    Named(doc, "mim:Objecttype", "Adres").selectSingleNode(QStringLiteral("mim:naam")).setText(QStringLiteral("A,B"));
    TKeuzeValue value(TKeuzeKind::Relatiedoelen);
    value.Bind(Metadatum(doc, "mim:KeuzeRelatiedoelen", "Betaler", "mim:keuzeRelatiedoelen"));
    EXPECT_EQ(value.Text(), QStringLiteral("A, B (Kern), Persoon (Kern)"));
}
