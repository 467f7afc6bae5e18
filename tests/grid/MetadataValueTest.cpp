// The simple property values on one metadata item written here with the editor attributes the metamodel would
// give it: what each shows, offers and selects, and what a change writes. Binding never writes, except a default
// into an empty string item.

#include "MetadataValue.h"
#include "GridFixtures.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// The leading space lets the declarations follow the root's name directly. They let prefixed names
// in the given attributes and content parse.
const QString Namespaces =
    QStringLiteral(R"( xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2")"
                   R"( xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0")"
                   R"( xmlns:xhtml="http://www.w3.org/1999/xhtml" xmlns:xlink="http://www.w3.org/1999/xlink")"
                   R"( xmlns:me="urn:x-trevolo:editor")");

// A model holding the one item "mim:item" with the given attributes and content.
DomNode Item(const QString& attributes, const QString& content) {
    // The item always has nodeType "metadata" and title "Item", and the caller's attributes come
    // after them. Its content is inserted as raw markup, so it may hold comments and child
    // elements.
    const DomDocument doc = LoadDocumentFromString(
        QStringLiteral("<mim:Informatiemodel%1><mim:item me:nodeType=\"metadata\" me:title=\"Item\" %2>%3</mim:item>"
                       "</mim:Informatiemodel>")
            .arg(Namespaces, attributes, content));
    return doc.selectSingleNode(QStringLiteral("//mim:item"));
}

// Joins each child's serialized form, so comments and markup appear exactly as stored, unlike
// text(), which gives only the text.
QString Content(const DomNode& item) {
    QString content;
    for (DomNode child = item.firstChild(); !child.isNull(); child = child.nextSibling()) {
        content += child.xml();
    }
    return content;
}

} // namespace

TEST(MetadataValue, EditorKindIsTheExactEditorAttribute) {
    struct Case {
        const char* attributes;
        TMetadataEditorKind kind;
    } cases[] = {
        {R"(me:editor="nonEdit")", TMetadataEditorKind::NonEdit},
        {R"(me:editor="comboEdit")", TMetadataEditorKind::Combo},
        {R"(me:editor="comboStringEdit")", TMetadataEditorKind::ComboString},
        {R"(me:editor="booleanEdit")", TMetadataEditorKind::Boolean},
        {R"(me:editor="refEdit")", TMetadataEditorKind::Ref},
        {R"(me:editor="keuzeRelatiedoelenEdit")", TMetadataEditorKind::KeuzeRelatiedoelen},
        {R"(me:editor="keuzeDatatypenEdit")", TMetadataEditorKind::KeuzeDatatypen},
        {R"(me:editor="keuzeRefAttribuutsoortenEdit")", TMetadataEditorKind::KeuzeRefAttribuutsoorten},
        {R"(me:editor="xhtmlEdit")", TMetadataEditorKind::Xhtml},
        {R"(me:editor="stringEdit")", TMetadataEditorKind::String},
        {R"(me:editor="BooleanEdit")", TMetadataEditorKind::String},
        {R"(me:editor="refEdit ")", TMetadataEditorKind::String},
        {R"(me:editor="")", TMetadataEditorKind::String},
        {R"(editor="booleanEdit")", TMetadataEditorKind::String},
        {"", TMetadataEditorKind::String},
    };
    for (const Case& c : cases) {
        // The match is exact. A different case, a trailing space, an empty value, a missing "me:"
        // prefix or no attribute at all each fall back to String.
        EXPECT_EQ(MetadataEditorKind(Item(QString::fromUtf8(c.attributes), QString())), c.kind) << c.attributes;
    }
}

TEST(MetadataValue, StringBindingWritesOnlyADefaultIntoAnEmptyItem) {
    struct Case {
        const char* name;
        const char* attributes;
        const char* content;
        const char* text;       // what the value shows after binding
        const char* contentNow; // the item's content after binding
    } cases[] = {
        {"text stays", "", "abc", "abc", "abc"},
        {"text wins over the default", R"(me:default="standaard")", "abc", "abc", "abc"},
        {"empty takes the default", R"(me:default="standaard")", "", "standaard", "standaard"},
        {"empty without default stays empty", "", "", "", ""},
        {"a comment in an item without default is kept", "", "<!-- FOUT -->", "", "<!-- FOUT -->"},
        {"child elements are kept", "", "<xhtml:p>een <xhtml:b>vet</xhtml:b> woord</xhtml:p>", "een vet woord",
         "<xhtml:p>een <xhtml:b>vet</xhtml:b> woord</xhtml:p>"},
        {"line breaks are kept", "", "regel 1\nregel 2", "regel 1\nregel 2", "regel 1\nregel 2"},
    };
    for (const Case& c : cases) {
        const DomNode item = Item(QString::fromUtf8(c.attributes), QString::fromUtf8(c.content));
        const QString before = item.ownerDocument().xml();
        TStringValue value;
        value.Bind(item);
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(Content(item), QString::fromUtf8(c.contentNow)) << c.name;
        // When binding should not change the content, the whole document, attributes included,
        // must also be unchanged. The default case is left out because it does write.
        if (QString::fromUtf8(c.content) == QString::fromUtf8(c.contentNow)) {
            EXPECT_EQ(item.ownerDocument().xml(), before) << c.name << ": the document is untouched";
        }
    }
}

TEST(MetadataValue, StringChangesReplaceTheContentOnlyWhenTheTextDiffers) {
    const DomNode item = Item(QString(), QStringLiteral("<!-- FOUT -->"));
    TStringValue unbound;
    // An unbound value shows empty text and reports no change, since it has nothing to write to.
    EXPECT_EQ(unbound.Text(), QString());
    EXPECT_FALSE(unbound.SetText(QStringLiteral("x")));

    TStringValue value;
    value.Bind(item);
    // A comment-only item binds as empty text, so setting empty text is no change and the comment
    // stays.
    EXPECT_FALSE(value.SetText(QString())) << "the same (empty) text";
    EXPECT_EQ(Content(item), QStringLiteral("<!-- FOUT -->"));
    EXPECT_TRUE(value.SetText(QStringLiteral("F")));
    EXPECT_TRUE(value.SetText(QStringLiteral("Fi")));
    // After a real change the content is one text node: the comment is replaced, not kept beside
    // the text.
    EXPECT_EQ(Content(item), QStringLiteral("Fi"));
    EXPECT_EQ(item.childNodes().size(), 1);
    EXPECT_FALSE(value.SetText(QStringLiteral("Fi")));
    EXPECT_TRUE(value.SetText(QString()));
    // Empty text removes every child but keeps the element itself, its name and its editor
    // attributes.
    EXPECT_FALSE(item.hasChildNodes()) << "empty text leaves an empty element";
    EXPECT_EQ(item.nodeName(), QStringLiteral("mim:item"));
    EXPECT_EQ(GetEditorAttribute(item, QStringLiteral("title")), QStringLiteral("Item"));
}

TEST(MetadataValue, BooleanItemsSelectionAndText) {
    struct Case {
        const char* content;
        QStringList items;
        int selected;
        const char* text;
    } cases[] = {
        {"true", {"Ja", "Nee"}, 0, "Ja"}, {"false", {"Ja", "Nee"}, 1, "Nee"}, {"", {"Ja", "Nee", ""}, 2, ""},
        {"waar", {"Ja", "Nee"}, -1, ""},  {"True", {"Ja", "Nee"}, -1, ""},
    };
    for (const Case& c : cases) {
        const DomNode item = Item(QStringLiteral(R"(me:editor="booleanEdit")"), QString::fromUtf8(c.content));
        TBooleanValue value;
        value.Bind(item);
        EXPECT_EQ(value.ItemTexts(), c.items) << c.content;
        EXPECT_EQ(value.SelectedIndex(), c.selected) << c.content;
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.text)) << c.content;
        // Binding never writes, even when the stored text is none of the known values.
        EXPECT_EQ(item.text(), QString::fromUtf8(c.content)) << c.content << ": binding writes nothing";
    }
}

TEST(MetadataValue, BooleanPicksWriteTrueFalseOrNothing) {
    const DomNode item = Item(QStringLiteral(R"(me:editor="booleanEdit")"), QString());
    TBooleanValue value;
    value.Bind(item);
    EXPECT_TRUE(value.Pick(0));
    EXPECT_EQ(item.text(), QStringLiteral("true"));
    EXPECT_EQ(value.Text(), QStringLiteral("Ja"));
    EXPECT_TRUE(value.Pick(1));
    EXPECT_EQ(item.text(), QStringLiteral("false"));
    EXPECT_FALSE(value.Pick(1)) << "picking the shown item again changes nothing";
    // Pick(2) is still valid after "false" was written, because the item list was fixed at
    // binding, when the item was empty and so got the third entry. Index 3 and -1 fall outside
    // that list.
    EXPECT_TRUE(value.Pick(2));
    EXPECT_FALSE(item.hasChildNodes()) << "the empty item leaves the element, empty";
    EXPECT_FALSE(value.Pick(3));
    EXPECT_FALSE(value.Pick(-1));
}

TEST(MetadataValue, ComboOffersTheOptionsAndAnEmptyItemWhenOptional) {
    struct Case {
        const char* name;
        const char* attributes;
        const char* content;
        QStringList items;
        int selected;
    } cases[] = {
        {"optional", R"(me:options="a;b;c" me:minOccurs="0")", "b", {"a", "b", "c", ""}, 1},
        {"optional and empty", R"(me:options="a;b;c" me:minOccurs="0")", "", {"a", "b", "c", ""}, 3},
        {"mandatory", R"(me:options="a;b;c" me:minOccurs="1")", "c", {"a", "b", "c"}, 2},
        {"mandatory and empty", R"(me:options="a;b;c" me:minOccurs="1")", "", {"a", "b", "c"}, -1},
        {"value outside the options", R"(me:options="a;b;c" me:minOccurs="1")", "d", {"a", "b", "c"}, -1},
        {"pieces are not trimmed", R"(me:options="a; b;;c" me:minOccurs="1")", "b", {"a", " b", "", "c"}, -1},
        {"no options", R"(me:minOccurs="1")", "", {""}, 0},
    };
    for (const Case& c : cases) {
        const DomNode item = Item(QString::fromUtf8(c.attributes), QString::fromUtf8(c.content));
        TComboValue value;
        value.Bind(item);
        EXPECT_EQ(value.ItemTexts(), c.items) << c.name;
        EXPECT_EQ(value.SelectedIndex(), c.selected) << c.name;
        // A value outside the options is shown as it is, even though nothing is selected.
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.content)) << c.name << ": the element keeps its text";
    }

    const DomNode item =
        Item(QStringLiteral(R"(me:options="Geen;Compositie;Gedeeld" me:minOccurs="0")"), QStringLiteral("Gedeeld"));
    TComboValue value;
    value.Bind(item);
    EXPECT_TRUE(value.Pick(1));
    EXPECT_EQ(item.text(), QStringLiteral("Compositie"));
    // Index 3 is the empty item added because minOccurs is 0. Picking it empties the element.
    EXPECT_TRUE(value.Pick(3));
    EXPECT_FALSE(item.hasChildNodes());
}

TEST(MetadataValue, ComboStringKeepsATypedValueOutsideItsOptions) {
    const DomNode item =
        Item(QStringLiteral(R"(me:editor="comboStringEdit" me:options="1;0..1;0..*;1..*")"), QStringLiteral("2..4"));
    TComboStringValue value;
    value.Bind(item);
    EXPECT_EQ(value.ItemTexts(), QStringList({"1", "0..1", "0..*", "1..*"}));
    EXPECT_EQ(value.Text(), QStringLiteral("2..4"));
    // Typed text that matches no option is kept and shown, and the selection is -1.
    EXPECT_EQ(value.SelectedIndex(), -1);
    EXPECT_TRUE(value.Pick(2));
    EXPECT_EQ(item.text(), QStringLiteral("0..*"));
    // Free text can be set after a pick. Setting the same text again reports no change.
    EXPECT_TRUE(value.SetText(QStringLiteral("3")));
    EXPECT_EQ(item.text(), QStringLiteral("3"));
    EXPECT_FALSE(value.SetText(QStringLiteral("3")));
}

TEST(MetadataValue, SortKeysCompareOrdinallyWithLettersFolded) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"09_adres", "09_Adres", 0},
        {"09_Adres", "09_bank", -1},
        {"09_zebra", "09_ZZ", -1},
        {"09_ZZ", "10_Punt", -1},
        {"10_Punt", "_Betaler", -1}, // no kind code: after every coded kind
        {"01_Date", "01_DateTime", -1},
        {"01_DateTime", "01_Day", -1},
        {"09_A_b", "09_Ab", 1}, // "_" comes after the letters, which count as capitals
        {"09_é", "09_z", 1},    // other characters by code unit
        {"", "0", -1},
    };
    // Letters fold to capitals before code units are compared. For example, "09_zebra" against
    // "09_ZZ" compares "E" with "Z" and so comes first.
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(CompareSortKeys(a, b), c.expected) << c.a << " vs " << c.b;
        // Each pair is also checked reversed, so the order must be antisymmetric and equal keys
        // must give 0 both ways.
        EXPECT_EQ(CompareSortKeys(b, a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MetadataValue, ReplaceContentLeavesEqualContentAlone) {
    const DomNode item =
        Item(QString(), QStringLiteral(R"(<mim-ref:DatatypeRef xlink:href="#x">X</mim-ref:DatatypeRef>)"));
    DomDocument doc = item.ownerDocument();
    const DomNode original = item.firstChild();
    // Each call makes a new element in the same document, so ReplaceContent must compare nodes by
    // name, attribute and text, not by identity.
    auto reference = [&](const QString& href, const QString& text) {
        DomNode made = doc.createElementNS(QStringLiteral("http://www.geostandaarden.nl/mim/mim-ref/1.0"),
                                           QStringLiteral("mim-ref:DatatypeRef"));
        made.setAttributeNS(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("xlink:href"), href);
        made.setText(text);
        return made;
    };
    EXPECT_FALSE(ReplaceContent(item, {reference("#x", "X")}));
    // When nothing differs, the original child node stays in place rather than being swapped for
    // an equal copy.
    EXPECT_EQ(item.firstChild(), original);
    EXPECT_TRUE(ReplaceContent(item, {reference("#x", "Y")}));
    EXPECT_TRUE(ReplaceContent(item, {reference("#y", "Y")}));
    // An extra node changes the content even when the first node matches.
    EXPECT_TRUE(ReplaceContent(item, {reference("#y", "Y"), reference("#z", "Z")}));
    EXPECT_TRUE(ReplaceContent(item, {}));
    EXPECT_FALSE(item.hasChildNodes());
    // Replacing empty content with an empty list is no change.
    EXPECT_FALSE(ReplaceContent(item, {}));
}

// Text pasted from a word processor or a PDF reader brings characters that no XML file can hold: the model could then
// no longer be saved. A string value, which may hold lines, takes a vertical tab (a word processor's line break) and a
// form feed (its page break) as a line break; a one-line value of a list drops them. Every other such character goes.
TEST(MetadataValue, AValueHoldsOnlyCharactersAModelFileCanHold) {
    // The two halves together form one character beyond the first plane. Either half on its own is
    // dropped.
    const QChar high(0xD83D);
    const QChar low(0xDEB2);
    const QString bicycle = QString(high) + low;
    struct Case {
        const char* name;
        QString typed;
        QString stringValue;
        QString listValue;
    } cases[] = {
        {"vertical tab", QStringLiteral("een\vtwee"), QStringLiteral("een\ntwee"), QStringLiteral("eentwee")},
        {"form feed", QStringLiteral("een\ftwee"), QStringLiteral("een\ntwee"), QStringLiteral("eentwee")},
        {"other controls",
         QStringLiteral("a") + QChar(0) + QChar(1) + u'b' + QChar(8) + QChar(0xE) + QChar(0x1F) + u'c',
         QStringLiteral("abc"), QStringLiteral("abc")},
        {"tab, line feed and carriage return stay", QStringLiteral("a\tb\nc\r\nd"), QStringLiteral("a\tb\nc\r\nd"),
         QStringLiteral("a\tb\nc\r\nd")},
        {"noncharacters", QStringLiteral("a") + QChar(0xFFFE) + u'b' + QChar(0xFFFF) + QChar(0xFFFD),
         QStringLiteral("ab") + QChar(0xFFFD), QStringLiteral("ab") + QChar(0xFFFD)},
        {"a character beyond the first plane stays", QStringLiteral("fiets ") + bicycle,
         QStringLiteral("fiets ") + bicycle, QStringLiteral("fiets ") + bicycle},
        {"halves of a pair without the other", QString(high) + u'a' + low + QStringLiteral("b") + low + high,
         QStringLiteral("ab"), QStringLiteral("ab")},
        {"nothing but such characters", QStringLiteral("\v\f"), QStringLiteral("\n\n"), QString()},
        {"C1 controls and DEL are XML characters", QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x9F),
         QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x9F),
         QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x9F)},
    };
    // Each case runs on new items that hold "oud", so any cleaned result that differs from "oud"
    // is a change. In the list case, "\v\f" cleans to empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DomNode text = Item(QString(), QStringLiteral("oud"));
        TStringValue value;
        value.Bind(text);
        EXPECT_TRUE(value.SetText(c.typed));
        EXPECT_EQ(text.text(), c.stringValue);

        const DomNode cardinality =
            Item(QStringLiteral(R"(me:editor="comboStringEdit" me:options="1;0..1")"), QStringLiteral("oud"));
        TComboStringValue list;
        list.Bind(cardinality);
        // Only the written text is checked for the one-line value, not whether SetText reported a
        // change.
        list.SetText(c.typed);
        EXPECT_EQ(cardinality.text(), c.listValue);
    }

    // What is left is what the element holds already: nothing changes.
    const DomNode item = Item(QString(), QStringLiteral("ab"));
    TStringValue value;
    value.Bind(item);
    // Cleaning happens before the comparison: the input cleans to "ab", which the element already
    // holds, so SetText reports no change.
    EXPECT_FALSE(value.SetText(QStringLiteral("a") + QChar(1) + u'b'));
    EXPECT_EQ(item.text(), QStringLiteral("ab"));
}
