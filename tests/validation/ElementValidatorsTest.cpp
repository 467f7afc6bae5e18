// The per-element rules, on small edit-structure fragments written here with the editor attributes the metamodel
// description would give them. No Java: the formal-pattern check is replaced where a case needs it.

#include "RecordingDialogs.h"
#include "Validators.h"

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Builds small MIM documents from XML fragments that Model wraps in an Informatiemodel root
// declaring all the prefixes the fragments use. The tests then run TCustomValidator::IsValid on
// single elements through Check, or a whole walk with Validate. Check presets the message to a
// marker, so that ExpectOutcome can tell that a passing check left the message alone; it compares
// the message and criticality only for failures. Table-driven cases cover required values,
// cardinality and length, option lists, URIs, references with and without an IdCache, choices,
// name uniqueness within an element and across the model with TNamesCache, and mixins.
// ReplacedRegExCheck swaps the regex syntax check through SetRegExSyntaxCheck for the rest of one
// test and puts the previous one back when it goes out of scope.
const QString Namespaces =
    QStringLiteral(R"( xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2")"
                   R"( xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0")"
                   R"( xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0")"
                   R"( xmlns:xhtml="http://www.w3.org/1999/xhtml" xmlns:xlink="http://www.w3.org/1999/xlink")"
                   R"( xmlns:me="urn:x-trevolo:editor")");

// The namespaces are declared once on the root, so each fragment may use the mim, mim-ref,
// mim-ext, xhtml, xlink and me prefixes without declaring them; me carries the editor attributes
// such as minOccurs, validator, isCritical, title and options.
DomDocument Model(const QString& body) {
    return LoadDocumentFromString(QStringLiteral("<mim:Informatiemodel") + Namespaces + u'>' + body +
                                  QStringLiteral("</mim:Informatiemodel>"));
}

struct Outcome {
    bool valid;
    QString msg;
    bool critical;
};

// names and ids default to null, so single-element checks run without any cache unless a test
// hands one in.
Outcome Check(const DomNode& elem, TNamesCache* names = nullptr, const IdCache* ids = nullptr) {
    // valid starts as false and IsValid overwrites it; msg and critical are written through
    // references only when the check decides to write them.
    Outcome outcome{false, QStringLiteral("<untouched>"), false};
    outcome.valid = TCustomValidator::IsValid(elem, outcome.msg, outcome.critical, names, ids);
    return outcome;
}

// One metadata item "mim:item" with the given editor attributes and content, checked on its own.
Outcome CheckItem(const QString& attributes, const QString& content) {
    // Every item gets me:title="Item", and the caller's attributes follow it inside the start tag.
    const DomDocument doc =
        Model(QStringLiteral("<mim:item me:title=\"Item\" %1>%2</mim:item>").arg(attributes, content));
    return Check(doc.selectSingleNode(QStringLiteral("//mim:item")));
}

void ExpectOutcome(const Outcome& actual, const Outcome& expected, const QString& name) {
    EXPECT_EQ(actual.valid, expected.valid) << qPrintable(name);
    if (expected.valid) {
        // A pass must leave the marker set by Check in place; a check that passes while also
        // writing a message fails this expectation.
        EXPECT_EQ(actual.msg, QStringLiteral("<untouched>")) << qPrintable(name) << ": a pass leaves the message alone";
    } else {
        EXPECT_EQ(actual.msg, expected.msg) << qPrintable(name);
        EXPECT_EQ(actual.critical, expected.critical) << qPrintable(name);
    }
}

const QString Verplicht = QStringLiteral("Waarde is verplicht");
const QString Kardinaliteit =
    QStringLiteral("Incorrecte kardinaliteit waarde; correcte waarden zijn bijvoorbeeld 1, 0..*, 1..* of 2..4");
const QString Lengte = QStringLiteral("Incorrecte waarde voor lengte");

} // namespace

TEST(ElementValidators, RequiredValue) {
    struct Case {
        const char* name;
        const char* attributes;
        const char* content;
        Outcome expected;
    } cases[] = {
        {"mandatory and empty", R"(me:minOccurs="1")", "", {false, Verplicht, false}},
        {"mandatory, empty, critical", R"(me:minOccurs="1" me:isCritical="true")", "", {false, Verplicht, true}},
        {"mandatory with only the FOUT comment",
         R"(me:minOccurs="1")",
         "<!-- FOUT: niet gespecificeerd -->",
         {false, Verplicht, false}},
        {"mandatory with text", R"(me:minOccurs="1")", "tekst", {true, {}, false}},
        {"mandatory with a reference element",
         R"(me:minOccurs="1")",
         "<mim-ref:ObjecttypeRef xlink:href=\"#x\"/>",
         {true, {}, false}},
        {"mandatory with rich text",
         R"(me:minOccurs="1")",
         "<xhtml:body><xhtml:p>a</xhtml:p></xhtml:body>",
         {true, {}, false}},
        {"mandatory with rich text that holds no text",
         R"(me:minOccurs="1")",
         "<xhtml:body><xhtml:p/></xhtml:body>",
         {false, Verplicht, false}},
        {"mandatory with rich text of blanks and a comment",
         R"(me:minOccurs="1" me:isCritical="true")",
         "<xhtml:body><xhtml:p> <!-- x --> </xhtml:p><xhtml:ul><xhtml:li/></xhtml:ul><xhtml:br/></xhtml:body>",
         {false, Verplicht, true}},
        {"optional and empty", R"(me:minOccurs="0")", "", {true, {}, false}},
        {"minOccurs is compared as text", R"(me:minOccurs="01")", "", {true, {}, false}},
        {"a rule name that is no rule",
         R"(me:minOccurs="1" me:validator="bestaatNietValidator")",
         "",
         {false, Verplicht, false}},
        {"every rule with a required check passes an empty optional value",
         R"(me:minOccurs="0" me:validator="kardinaliteitValidator")",
         "",
         {true, {}, false}},
        {"nonEdit is taken as it is", R"(me:minOccurs="1" me:validator="nonEdit")", "", {true, {}, false}},
    };
    // The cases show what counts as empty: only a FOUT comment, or rich text whose paragraphs hold
    // no text, counts as empty, while a reference element counts as a value even with no text.
    // minOccurs "01" is not the text "1", so that item is optional. An unknown rule name still
    // gets the required check, and nonEdit skips even that check.
    for (const Case& c : cases) {
        ExpectOutcome(CheckItem(c.attributes, c.content), c.expected, c.name);
    }
}

TEST(ElementValidators, WhiteSpaceOnlyIsNoValue) {
    // Loading drops white-space-only text, so the value is typed in as an editor would write it.
    const DomDocument doc = Model(QStringLiteral(R"(<mim:item me:minOccurs="1"/><mim:item2 me:minOccurs="0" )"
                                                 R"(me:validator="kardinaliteitValidator"/>)"));
    // The value is set after loading because white-space-only text in the source is dropped on
    // load and would leave the item simply empty.
    DomNode item = doc.selectSingleNode(QStringLiteral("//mim:item"));
    item.setText(QStringLiteral(" \t\r\n "));
    ExpectOutcome(Check(item), {false, Verplicht, false}, QStringLiteral("blanks, tab and line breaks"));
    // XPath white space is only space, tab, CR and LF, so U+00A0 counts as a value and the
    // mandatory item passes.
    item.setText(QStringLiteral("\u00a0"));
    ExpectOutcome(Check(item), {true, {}, false}, QStringLiteral("a non-breaking space is no XPath white space"));
}

TEST(ElementValidators, CardinalityAndLength) {
    struct Case {
        const char* validator;
        const char* value;
        bool valid;
    } cases[] = {
        {"kardinaliteitValidator", "1", true},
        {"kardinaliteitValidator", "0..*", true},
        {"kardinaliteitValidator", "1..*", true},
        {"kardinaliteitValidator", "2..4", true},
        {"kardinaliteitValidator", "0", true},
        {"kardinaliteitValidator", "0..1", true},
        {"kardinaliteitValidator", "0..0", false},
        {"kardinaliteitValidator", "01", false},
        {"kardinaliteitValidator", "*", false},
        {"kardinaliteitValidator", "1..0*", false},
        {"kardinaliteitValidator", "1..", false},
        {"kardinaliteitValidator", " 1", false},
        {"lengteValidator", "5", true},
        {"lengteValidator", "1..10", true},
        {"lengteValidator", "10,2", true},
        {"lengteValidator", "0", false},
        {"lengteValidator", "1..", false},
        {"lengteValidator", ",5", false},
        {"lengteValidator", "1...5", false},
        {"lengteValidator", "5,0", false},
    };
    // Every case is optional, so only the format rule decides. Examples: "0" passes but "0..0"
    // does not; leading zeros and leading blanks fail; for length, "10,2" passes but "0" and "5,0"
    // fail.
    for (const Case& c : cases) {
        const QString validator = QString::fromLatin1(c.validator);
        // The expected message is picked by the rule name's prefix, and every format failure is
        // expected to be critical, although the item carries no isCritical.
        const Outcome expected{c.valid, validator.startsWith(u"kard") ? Kardinaliteit : Lengte, true};
        ExpectOutcome(CheckItem(QStringLiteral(R"(me:minOccurs="0" me:validator="%1")").arg(validator),
                                QString::fromLatin1(c.value)),
                      expected, validator + u' ' + QString::fromLatin1(c.value));
    }
}

TEST(ElementValidators, OptionValues) {
    // The options attribute is split on ';'; in the failure message the options are joined with ",
    // ", as in "Geen, Compositie, Gedeeld".
    const QString attributes =
        QStringLiteral(R"(me:minOccurs="1" me:validator="enumValidator" me:options="Geen;Compositie;Gedeeld")");
    struct Case {
        const char* value;
        Outcome expected;
    } cases[] = {
        {"Geen", {true, {}, false}},
        {"Gedeeld", {true, {}, false}},
        {"geen",
         {false,
          QStringLiteral(
              R"(De waarde "geen" is niet toegestaan, de mogelijke waarden zijn: "Geen, Compositie, Gedeeld")"),
          true}},
        {"", {false, Verplicht, false}},
    };
    // The option match is case-sensitive: "geen" fails critically, while an empty mandatory value
    // fails the required check instead, non-critically, because the item has no isCritical.
    for (const Case& c : cases) {
        ExpectOutcome(CheckItem(attributes, QString::fromLatin1(c.value)), c.expected,
                      QStringLiteral("enum ") + QString::fromLatin1(c.value));
    }
}

TEST(ElementValidators, Uris) {
    struct Case {
        const char* attributes;
        const char* value;
        Outcome expected;
    } cases[] = {
        {R"(me:minOccurs="0")", "https://example.org/def/", {true, {}, false}},
        {R"(me:minOccurs="0")", "urn:uuid:0b7e7a10-1c2d-4e3f-8a9b-000000000001", {true, {}, false}},
        {R"(me:minOccurs="0")", "geen uri", {false, QStringLiteral("Niet valide URI"), false}},
        {R"(me:minOccurs="0")", "http://", {false, QStringLiteral("Niet valide URI"), false}},
        // The failure keeps the criticality that the required check read from the item.
        {R"(me:minOccurs="0" me:isCritical="true")", "voorbeeld", {false, QStringLiteral("Niet valide URI"), true}},
    };
    for (const Case& c : cases) {
        ExpectOutcome(CheckItem(QString::fromLatin1(c.attributes) + QStringLiteral(R"( me:validator="uriValidator")"),
                                QString::fromLatin1(c.value)),
                      c.expected, QStringLiteral("uri ") + QString::fromLatin1(c.value));
    }
}

TEST(ElementValidators, References) {
    const DomDocument doc = Model(QStringLiteral(R"(
        <mim:Objecttype id="a"><mim:naam>Adres</mim:naam></mim:Objecttype>
        <mim:goed me:title="Type" me:minOccurs="1" me:validator="refValidator" me:isCritical="true">
          <mim-ref:ObjecttypeRef xlink:href="#a">Adres</mim-ref:ObjecttypeRef></mim:goed>
        <mim:fout me:title="Supertype" me:minOccurs="1" me:validator="refValidator">
          <mim-ref:ObjecttypeRef xlink:href="#a">Adres</mim-ref:ObjecttypeRef>
          <mim-ref:ObjecttypeRef xlink:href="#weg">Weg</mim-ref:ObjecttypeRef>
          <mim-ref:ObjecttypeRef xlink:href="#ook-weg">Ook weg</mim-ref:ObjecttypeRef></mim:fout>
        <mim:leeg me:title="Doel" me:minOccurs="1" me:validator="refValidator" me:isCritical="true"/>)"));
    // Only "a" goes into the cache, matching the one object type that exists; "#weg" and
    // "#ook-weg" resolve neither through the cache nor in the document.
    IdCache ids;
    ids.insert(QStringLiteral("a"), doc.selectSingleNode(QStringLiteral("//mim:Objecttype")));
    // The dangling finding is critical although mim:fout has no isCritical, and its message names
    // the item by its me:title, "Supertype".
    const Outcome dangling{
        false, QStringLiteral(R"(Het doelelement van een referentie in "Supertype" bestaat niet (meer))"), true};
    // The same three outcomes must hold with and without the id cache, so the cache changes only
    // how targets are found, not the verdict.
    for (const IdCache* cache : {static_cast<const IdCache*>(nullptr), static_cast<const IdCache*>(&ids)}) {
        const QString how = cache ? QStringLiteral(" with the id cache") : QStringLiteral(" without id cache");
        ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//mim:goed")), nullptr, cache), {true, {}, false},
                      QStringLiteral("resolves") + how);
        ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//mim:fout")), nullptr, cache), dangling,
                      QStringLiteral("dangling, reported once") + how);
        ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//mim:leeg")), nullptr, cache),
                      {false, Verplicht, true}, QStringLiteral("empty reference") + how);
    }
    // A cache that lacks the id still finds the element in the document: a stale cache never invents a dangling one.
    const IdCache empty;
    ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//mim:goed")), nullptr, &empty), {true, {}, false},
                  QStringLiteral("id missing from the cache"));
}

// The choice rules count child elements only: two ObjecttypeRef elements without any href pass.
// The reference-list rule fails critically even when the item is optional, and passes with one
// ReferentieElement even without any minOccurs.
TEST(ElementValidators, ChoicesAndReferenceLists) {
    struct Case {
        const char* name;
        const char* xml;
        Outcome expected;
    } cases[] = {
        {"one relation target",
         R"(<mim:item me:minOccurs="1" me:validator="keuzeRelatiedoelenValidator"><mim-ref:ObjecttypeRef xlink:href="#a"/></mim:item>)",
         {false, QStringLiteral("Keuze moet minstens twee relatiedoelen bevatten"), true}},
        {"two relation targets",
         R"(<mim:item me:minOccurs="1" me:validator="keuzeRelatiedoelenValidator"><mim-ref:ObjecttypeRef/><mim-ref:ObjecttypeRef/></mim:item>)",
         {true, {}, false}},
        {"one datatype",
         R"(<mim:item me:minOccurs="1" me:validator="keuzeDatatypenValidator"><mim:Datatype>CharacterString</mim:Datatype></mim:item>)",
         {false, QStringLiteral("Keuze moet minstens twee datatypen bevatten"), true}},
        {"no datatype, mandatory",
         R"(<mim:item me:minOccurs="1" me:validator="keuzeDatatypenValidator"/>)",
         {false, Verplicht, false}},
        {"attribute choices: the required check only",
         R"(<mim:item me:minOccurs="0" me:validator="keuzeRefAttribuutsoortenValidator"/>)",
         {true, {}, false}},
        {"reference list without reference elements",
         R"(<mim:item me:minOccurs="0" me:validator="referentielijstValidator"><mim:naam>Landen</mim:naam><mim:referentieElementen/></mim:item>)",
         {false, QStringLiteral("Een Referentielijst moet minstens één Referentie-element bevatten"), true}},
        {"reference list with one",
         R"(<mim:item me:validator="referentielijstValidator"><mim:referentieElementen><mim:ReferentieElement/></mim:referentieElementen></mim:item>)",
         {true, {}, false}},
    };
    for (const Case& c : cases) {
        const DomDocument doc = Model(QString::fromUtf8(c.xml));
        ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//mim:item"))), c.expected, c.name);
    }
}

// Names are compared after trimming and ignoring case: " rood" clashes with "Rood", "Kern" with
// "kern", "Adres" with "ADRES". A domain clashes with a view, and a datatype with an object type
// in the same package.
TEST(ElementValidators, UniqueNamesWithinOneElement) {
    struct Case {
        const char* name;
        const char* xml;
        Outcome expected;
    } cases[] = {
        {"enumeration values",
         R"(<mim:item me:validator="enumeratieValidator"><mim:waarden><mim:Waarde><mim:naam>Rood</mim:naam></mim:Waarde><mim:Waarde><mim:naam> rood</mim:naam></mim:Waarde></mim:waarden></mim:item>)",
         {false, QStringLiteral("De namen van Enumeratiewaarden moeten uniek zijn binnen één Enumeratie"), true}},
        {"enumeration values that differ",
         R"(<mim:item me:validator="enumeratieValidator"><mim:waarden><mim:Waarde><mim:naam>Rood</mim:naam></mim:Waarde><mim:Waarde><mim:naam>Groen</mim:naam></mim:Waarde></mim:waarden></mim:item>)",
         {true, {}, false}},
        {"kenmerken",
         R"(<mim-ext:kenmerken me:validator="kenmerkenValidator"><mim-ext:Kenmerk><mim:naam>bron</mim:naam></mim-ext:Kenmerk><mim-ext:Kenmerk><mim:naam>Bron</mim:naam></mim-ext:Kenmerk></mim-ext:kenmerken>)",
         {false, QStringLiteral("De namen van Kenmerken moeten uniek zijn binnen één modelelement"), true}},
        {"packages of the model: a domain and a view",
         R"(<mim:item me:validator="informatieModelValidator"><mim:domeinen><mim:Domein><mim:naam>Kern</mim:naam></mim:Domein></mim:domeinen><mim:views><mim:View><mim:naam>kern</mim:naam></mim:View></mim:views></mim:item>)",
         {false, QStringLiteral("De namen van packages moeten uniek zijn"), true}},
        {"a datatype and an object type in one package",
         R"(<mim:item me:validator="packageValidator"><mim:datatypen><mim:PrimitiefDatatype><mim:naam>Adres</mim:naam></mim:PrimitiefDatatype></mim:datatypen><mim:objecttypen><mim:Objecttype><mim:naam>ADRES</mim:naam></mim:Objecttype></mim:objecttypen></mim:item>)",
         {false,
          QStringLiteral("De namen van Datatypen, Objecttypen, Gegevensgroeptypen, Keuzen en Constructies moeten uniek "
                         "zijn binnen één package"),
          true}},
        {"an attribute type and a relation type of one object type",
         R"(<mim:item me:validator="objecttypeGegevensgroeptypeValidator"><mim:attribuutsoorten><mim:Attribuutsoort><mim:naam>eigenaar</mim:naam></mim:Attribuutsoort></mim:attribuutsoorten><mim:relatiesoorten><mim:Relatiesoort><mim:naam>eigenaar</mim:naam></mim:Relatiesoort></mim:relatiesoorten></mim:item>)",
         {false,
          QStringLiteral("De namen van Attribuutsoorten, Gegevensgroepen, Relatiesoorten, Externe koppelingen en "
                         "Constructies moeten uniek zijn binnen één Objecttype of Gegevensgroeptype"),
          true}},
        {"the same name in two object types is no concern of either",
         R"(<mim:item me:validator="objecttypeGegevensgroeptypeValidator"><mim:attribuutsoorten><mim:Attribuutsoort><mim:naam>eigenaar</mim:naam></mim:Attribuutsoort></mim:attribuutsoorten></mim:item><mim:Objecttype><mim:attribuutsoorten><mim:Attribuutsoort><mim:naam>eigenaar</mim:naam></mim:Attribuutsoort></mim:attribuutsoorten></mim:Objecttype>)",
         {true, {}, false}},
    };
    for (const Case& c : cases) {
        const DomDocument doc = Model(QString::fromUtf8(c.xml));
        ExpectOutcome(Check(doc.selectSingleNode(QStringLiteral("//*[@me:validator]"))), c.expected, c.name);
    }
}

TEST(ElementValidators, Mixins) {
    // An empty mixin is optional here, so that the mixin rule itself decides about it.
    const QString generalisation = QStringLiteral(
        R"(<mim:GeneralisatieObjecttypen><mim:mixin me:minOccurs="0" me:validator="mixinValidator">%1</mim:mixin>)"
        R"(</mim:GeneralisatieObjecttypen>)");
    struct Case {
        const char* name;
        QStringList mixins;
        int findings;
    } cases[] = {
        {"one generalisation", {"false"}, 0},
        {"a generalisation and a mixin", {"false", "true"}, 0},
        {"two non-mixins, empty and false", {"", "false"}, 2},
        // The rule counts per supertypes wrapper, so the mixin beside them gets the finding too.
        {"two non-mixins beside a mixin", {"false", "true", "false"}, 3},
    };
    // Every mixin element is checked on its own, so a case with two non-mixins gives one finding
    // per element of the wrapper, for example 2 for {"", "false"}.
    for (const Case& c : cases) {
        QString supertypen;
        for (const QString& value : c.mixins) {
            supertypen += generalisation.arg(value);
        }
        const DomDocument doc = Model(
            QStringLiteral("<mim:Objecttype><mim:supertypen>%1</mim:supertypen></mim:Objecttype>").arg(supertypen));
        int findings = 0;
        for (const DomNode& mixin : doc.selectNodes(QStringLiteral("//mim:mixin"))) {
            const Outcome outcome = Check(mixin);
            if (!outcome.valid) {
                ++findings;
                EXPECT_EQ(outcome.msg,
                          QStringLiteral("Slechts één niet-mixin generalisatie per objecctype is toegestaan"));
                EXPECT_TRUE(outcome.critical);
            }
        }
        EXPECT_EQ(findings, c.findings) << c.name;
    }
}

TEST(ElementValidators, NamesUniqueOverTheModelPerKind) {
    const QString naam =
        QStringLiteral(R"(<mim:naam me:minOccurs="1" me:validator="naamValidator" me:isCritical="true">%1</mim:naam>)");
    auto element = [&](const char* kind, const char* name) {
        return QStringLiteral("<mim:%1 me:title=\"%1\">%2</mim:%1>")
            .arg(QString::fromLatin1(kind), naam.arg(QString::fromLatin1(name)));
    };
    // Two domains hold the same names in different kinds: only the two Objecttype names "Adres"
    // and "adres" must clash. Codelijst and Attribuutsoort "Adres" each have a name unique within
    // their kind, the two "Keuze" KeuzeDatatypen are not a kind under this rule, and "Landen"
    // differs from "Landen en gebieden".
    const DomDocument doc =
        Model(QStringLiteral("<mim:domeinen><mim:Domein>") + element("Objecttype", "Adres") +
              element("Codelijst", "Adres") + element("KeuzeDatatypen", "Keuze") + element("Attribuutsoort", "Adres") +
              element("Referentielijst", "Landen") + QStringLiteral("</mim:Domein><mim:Domein>") +
              element("Objecttype", "Persoon") + element("Objecttype", "adres") + element("KeuzeDatatypen", "Keuze") +
              element("Referentielijst", "Landen en gebieden") + QStringLiteral("</mim:Domein></mim:domeinen>"));
    // The second object type's name with blanks around and inside, as a user might type it.
    DomNode secondAdres = doc.selectNodes(QStringLiteral("//mim:Objecttype/mim:naam")).at(2);
    secondAdres.setText(QStringLiteral("  adres "));

    const QString objecttypeMessage =
        QStringLiteral("De naam van een Objecttype moet uniek zijn over het hele informatiemodel");
    TNamesCache cache;
    // The loop runs once without a cache and once with it; both runs must report the same two
    // names, so the cache, filled as it is asked, changes nothing in the verdict.
    for (TNamesCache* names : {static_cast<TNamesCache*>(nullptr), &cache}) {
        QStringList found;
        for (const DomNode& name : doc.selectNodes(QStringLiteral("//mim:naam"))) {
            const Outcome outcome = Check(name, names);
            if (!outcome.valid) {
                EXPECT_EQ(outcome.msg, objecttypeMessage);
                EXPECT_TRUE(outcome.critical);
                found.append(name.parentNode().localName() + u':' + name.text().trimmed());
            }
        }
        EXPECT_EQ(found, QStringList({"Objecttype:Adres", "Objecttype:adres"}))
            << (names ? "with the names cache" : "without names cache");
    }
    // The cache counts each kind that was asked for once, normalised.
    EXPECT_TRUE(cache.IsCounted(QStringLiteral("Objecttype")));
    // The counts are normalised: "Adres" and "  adres " both count as "adres", giving 2, while
    // "persoon" occurs once.
    EXPECT_EQ(cache.Count(doc, QStringLiteral("Objecttype"), QStringLiteral("adres")), 2);
    EXPECT_EQ(cache.Count(doc, QStringLiteral("Objecttype"), QStringLiteral("persoon")), 1);
    // KeuzeDatatypen was never counted because it is not one of the 8 kinds whose names must be
    // unique, so the "Keuze" pair is never looked at.
    EXPECT_FALSE(cache.IsCounted(QStringLiteral("KeuzeDatatypen")));
    EXPECT_FALSE(UniqueNameTypes().Contains(QStringLiteral("KeuzeDatatypen")));
    EXPECT_EQ(UniqueNameTypes().Count(), 8);
}

TEST(ElementValidators, WalkReportsInDocumentOrderWithSourceAndCriticality) {
    const DomDocument doc = Model(QStringLiteral(R"(
        <mim:naam me:minOccurs="1" me:isCritical="true" me:title="Naam"/>
        <mim:Objecttype me:validator="objecttypeGegevensgroeptypeValidator">
          <mim:kardinaliteit me:minOccurs="1" me:validator="kardinaliteitValidator">*</mim:kardinaliteit>
          <mim:definitie me:minOccurs="1"><xhtml:body><xhtml:p>inhoud zonder editorattributen</xhtml:p></xhtml:body></mim:definitie>
          <mim:herkomst me:minOccurs="1"/>
        </mim:Objecttype>)"));
    // Validate walks the document; the three expected results come in document order: the
    // mandatory naam first, then the kardinaliteit "*", then the empty herkomst.
    TCustomValidator validator(doc, QStringLiteral("Trevolo"));
    validator.Validate(nullptr);
    const TValidationResults& results = validator.ValidationResults();
    // The definitie passes: its rich text has text, and xhtml elements without editor attributes
    // give no findings. The Objecttype rule finds no clashing names, so exactly 3 results remain.
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].Element().localName(), QStringLiteral("naam"));
    EXPECT_TRUE(results[0].IsCritical());
    EXPECT_EQ(results[1].Msg(), Kardinaliteit);
    EXPECT_EQ(results[2].Element().localName(), QStringLiteral("herkomst"));
    // Criticality comes from each item's isCritical, so herkomst without it is non-critical while
    // the top-level naam is critical.
    EXPECT_FALSE(results[2].IsCritical());
    for (const TValidationResult& result : results) {
        EXPECT_EQ(result.Source(), QStringLiteral("Trevolo"));
    }
}

TEST(ElementValidators, FindingsOutliveTheValidatorAndTheElementsRemoval) {
    TValidationResults kept;
    {
        DomDocument doc = Model(QStringLiteral(R"(<mim:Objecttype><mim:herkomst me:minOccurs="1"/></mim:Objecttype>)"));
        TCustomValidator validator(doc, QStringLiteral("Trevolo"));
        validator.Validate(nullptr);
        // The results are copied out before the validator and the document go out of scope, and
        // the Objecttype is removed from the document first.
        kept = validator.ValidationResults();
        DomNode objecttype = doc.selectSingleNode(QStringLiteral("//mim:Objecttype"));
        objecttype.parentNode().removeChild(objecttype);
    }
    ASSERT_EQ(kept.size(), 1);
    // After the block, the kept finding's element still gives its name and that of its removed
    // parent, so a result keeps the node it points at readable.
    EXPECT_EQ(kept[0].Element().localName(), QStringLiteral("herkomst"));
    EXPECT_EQ(kept[0].Element().parentNode().localName(), QStringLiteral("Objecttype"));
}

// ---------------------------------------------------------------------------------------------------------------
// Formal patterns, with the Java check replaced.

namespace {

class ReplacedRegExCheck {
public:
    // SetRegExSyntaxCheck returns the check it replaced; that check is stored here so the
    // destructor can put it back, even when a test fails part-way.
    explicit ReplacedRegExCheck(TRegExSyntaxCheck check) : m_previous(SetRegExSyntaxCheck(std::move(check))) {}
    ~ReplacedRegExCheck() { SetRegExSyntaxCheck(std::move(m_previous)); }

private:
    TRegExSyntaxCheck m_previous;
};

// Three patterns in document order: a valid one, one with an unclosed class, and an empty optional
// one.
const char* Patterns = R"(
    <mim:PrimitiefDatatype><mim:formeelPatroon me:minOccurs="0" me:validator="formeelPatroonValidator">[0-9]{4}</mim:formeelPatroon></mim:PrimitiefDatatype>
    <mim:PrimitiefDatatype><mim:formeelPatroon me:minOccurs="0" me:validator="formeelPatroonValidator">[a-</mim:formeelPatroon></mim:PrimitiefDatatype>
    <mim:PrimitiefDatatype><mim:formeelPatroon me:minOccurs="0" me:validator="formeelPatroonValidator"/></mim:PrimitiefDatatype>)";

} // namespace

TEST(ElementValidators, FormalPatternWithJavasText) {
    // The replacement reports that it ran for every pattern, and gives a syntax error only for
    // "[a-".
    const ReplacedRegExCheck replaced([](const QString& regex) {
        return regex == u"[a-" ? TRegExCheckResult{true, QStringLiteral("Unclosed character class (position 2)"), {}}
                               : TRegExCheckResult{true, QString(), {}};
    });
    const DomDocument doc = Model(QString::fromLatin1(Patterns));
    const DomNodeList patterns = doc.selectNodes(QStringLiteral("//mim:formeelPatroon"));
    // The per-element results: the valid pattern passes, the bad one fails critically with the
    // check's text after the fixed prefix, and the empty optional pattern passes.
    ExpectOutcome(Check(patterns[0]), {true, {}, false}, QStringLiteral("valid pattern"));
    ExpectOutcome(
        Check(patterns[1]),
        {false,
         QStringLiteral("Formeel patroon is geen valide reguliere expressie: Unclosed character class (position 2)"),
         true},
        QStringLiteral("bad pattern"));
    // An empty optional pattern passes on the required check alone.
    ExpectOutcome(Check(patterns[2]), {true, {}, false}, QStringLiteral("empty optional pattern"));
}

TEST(ElementValidators, FormalPatternThatCannotBeCheckedIsNeverValidAndShowsNoDialog) {
    test::RecordingDialogs dialogs;
    int calls = 0;
    const ReplacedRegExCheck replaced([&calls](const QString&) {
        ++calls;
        // Each call says the check did not run, with an empty syntax error and a failure text in
        // the third field.
        return TRegExCheckResult{false, QString(), QStringLiteral("EJavaBridgeError: Cannot create JavaVM")};
    });
    const DomDocument doc = Model(QString::fromLatin1(Patterns));

    // The grid, cell by cell: each pattern says it was not checked; not a fault of the model, so not critical.
    const DomNodeList patterns = doc.selectNodes(QStringLiteral("//mim:formeelPatroon"));
    // Only the first two patterns are checked here; the third is empty and optional and passes
    // without a syntax check.
    for (int i = 0; i < 2; ++i) {
        ExpectOutcome(
            Check(patterns[i]),
            {false,
             QStringLiteral("Formeel patroon kon niet worden gecontroleerd: EJavaBridgeError: Cannot create JavaVM"),
             false},
            QStringLiteral("grid, pattern %1").arg(i));
    }

    // A run: one finding for all, and Java is not asked again once it failed.
    calls = 0;
    // The walk gives one non-critical finding for the whole model, on the first pattern element,
    // with a message that differs from the per-cell one.
    TCustomValidator validator(doc, QStringLiteral("Trevolo"));
    validator.Validate(nullptr);
    ASSERT_EQ(validator.ValidationResults().size(), 1);
    const TValidationResult& finding = validator.ValidationResults().constFirst();
    EXPECT_EQ(finding.Msg(), QStringLiteral("De formele patronen van het model konden niet worden gecontroleerd: "
                                            "EJavaBridgeError: Cannot create JavaVM"));
    EXPECT_FALSE(finding.IsCritical());
    EXPECT_EQ(finding.Element(), patterns[0]);
    // One call during the walk: after the first failure the remaining patterns are not sent to the
    // check.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}
