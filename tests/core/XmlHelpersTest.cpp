/*
 * Exercises the XML layer through its public helpers: loading documents from files, strings and
 * resources, XPath with the document's prefixes, the editor-attribute, href and location helpers,
 * node lifetime after removal, XSLT templates with parameters, and compiled schema collections.
 * Most tests parse the shared ModelXml fixture through model(), find elements by id with byId, and
 * check either the result or the type and message of the thrown error. Several tests write
 * temporary files, a FIFO or run a local HTTP server. They then check that loading, transforming
 * and schema compilation leave these untouched, by looking for a marker text that must not appear
 * or by asking whether the server or FIFO was used. Tests that end by dropping handles depend on
 * AddressSanitizer to report a read of freed memory, a double free or a leak.
 */
#include "XmlHelpers.h"
#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// A small edit-structure model: namespaces declared once, editor attributes on the model elements.
const char* const ModelXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<mim:Informatiemodel xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
    xmlns:xhtml="http://www.w3.org/1999/xhtml" xmlns:xlink="http://www.w3.org/1999/xlink"
    xmlns:me="urn:x-trevolo:editor" id="m1" me:title="Informatiemodel" me:nodeType="modelelement">
  <mim:naam me:title="Naam">Winkel</mim:naam>
  <mim:packages me:nodeType="wrapper" me:title="Packages">
    <mim:Domein id="d1" me:title="Domein" me:nodeType="modelelement">
      <mim:naam me:title="Naam">Kern</mim:naam>
      <mim:objecttypen me:nodeType="wrapper" me:title="Objecttypen">
        <mim:Objecttype id="o1" me:title="Objecttype" me:nodeType="modelelement">
          <mim:naam me:title="Naam">Adres</mim:naam>
          <mim:definitie me:title="Definitie"><xhtml:p>Een <xhtml:b>adres</xhtml:b>.</xhtml:p></mim:definitie>
          <mim:attribuutsoorten me:nodeType="wrapper" me:title="Attribuutsoorten">
            <mim:Attribuutsoort id="a1" me:title="Attribuutsoort" me:nodeType="modelelement">
              <mim:naam me:title="Naam">postcode</mim:naam>
              <mim:type><mim-ref:DatatypeRef xlink:href="#o2"/></mim:type>
            </mim:Attribuutsoort>
            <mim:Attribuutsoort id="a2" me:title="Attribuutsoort" me:nodeType="modelelement">
              <mim:naam me:title="Naam"/>
            </mim:Attribuutsoort>
          </mim:attribuutsoorten>
        </mim:Objecttype>
        <mim:Objecttype id="o2" me:title="Objecttype" me:nodeType="modelelement">
          <mim:naam me:title="Naam">  adres </mim:naam>
          <!-- een commentaar -->
          <?verwerking instructie?>
        </mim:Objecttype>
      </mim:objecttypen>
    </mim:Domein>
  </mim:packages>
</mim:Informatiemodel>
)";

// Each call parses the fixture afresh, so a test may change, remove or move nodes in its copy
// without affecting any other test.
DomDocument model() {
    return LoadDocumentFromString(QString::fromUtf8(ModelXml));
}

// Gives a null node when no element carries the id, which the removal test relies on after taking
// o1 out of the tree.
DomNode byId(const DomDocument& doc, const QString& id) {
    return FindElementById(doc, id);
}

// The file name holds a space, and the text closes <b> with </a>, so parsing fails on the first
// line; the message must start with the full path as given and also name that line.
TEST(XmlLoading, MalformedFileNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kapot model.xml");
    test::WriteTextFile(path, "<a><b></a>");
    try {
        LoadDocumentFromFile(path);
        FAIL() << "expected EXmlLoadError";
    } catch (const EXmlLoadError& error) {
        EXPECT_TRUE(error.message().startsWith("Error loading or parsing document " + path + ": "))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("line 1")) << error.message().toStdString();
    }
}

// A file that cannot be opened gets the same message prefix as one that fails to parse, so a
// caller can handle both cases the same way.
TEST(XmlLoading, MissingFileNamesTheFile) {
    try {
        LoadDocumentFromFile("/bestaat/niet.xml");
        FAIL() << "expected EXmlLoadError";
    } catch (const EXmlLoadError& error) {
        EXPECT_TRUE(error.message().startsWith("Error loading or parsing document /bestaat/niet.xml: "));
    }
}

TEST(XmlLoading, MalformedTextHasNoFileName) {
    // The four texts are a mismatched tag, an empty string, plain text and two root elements; each
    // must throw, and since no file is involved the prefix ends directly in "document: ".
    const char* cases[] = {"<a><b></a>", "", "geen xml", "<a/><b/>"};
    for (const char* text : cases) {
        try {
            LoadDocumentFromString(text);
            FAIL() << "expected EXmlLoadError for " << text;
        } catch (const EXmlLoadError& error) {
            EXPECT_TRUE(error.message().startsWith("Error loading or parsing document: ")) << text;
        }
    }
}

// Internal entities are expanded, within the parser's limits; nothing outside the document is read.
TEST(XmlLoading, EntitiesInsideTheDocumentOnly) {
    QTemporaryDir dir;
    test::WriteTextFile(dir.filePath("geheim.txt"), "GEHEIM");
    test::WriteTextFile(dir.filePath("extern.dtd"), "<!ENTITY x \"GEHEIM\">");
    // File URLs to the marker file and the DTD; if either were read, "GEHEIM" would reach the text
    // or the error message.
    const QString secret = "file://" + dir.filePath("geheim.txt");
    const QString dtd = "file://" + dir.filePath("extern.dtd");

    // Expansion nests: &both; becomes "&shop; meer" and then "en meer", so the text is "Fiets " +
    // "en" + " winkel, " + "en meer".
    const DomDocument doc = LoadDocumentFromString(
        "<!DOCTYPE a [<!ENTITY shop \"en\"><!ENTITY both \"&shop; meer\">]><a>Fiets &shop; winkel, &both;</a>");
    EXPECT_EQ(doc.documentElement().text(), "Fiets en winkel, en meer");
    // Serialisation writes the expanded text, so no entity reference survives a save and load.
    EXPECT_FALSE(doc.xml().contains("&shop;"));
    // An external DTD is not read, and not needed to load the document.
    EXPECT_EQ(LoadDocumentFromString("<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>tekst</a>").documentElement().text(),
              "tekst");

    // Three external references: a general entity naming the local file, a parameter entity
    // pulling in the DTD that declares x, and a general entity over the network. Each must be
    // refused with the same reason.
    const QString refused[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><a>&x;</a>",
    };
    for (const QString& xml : refused) {
        SCOPED_TRACE(xml.toStdString());
        try {
            LoadDocumentFromString(xml);
            ADD_FAILURE() << "expected EXmlLoadError";
        } catch (const EXmlLoadError& error) {
            EXPECT_TRUE(error.message().contains("verwijst naar een externe bron")) << error.what();
            // Even when refused, the content of the marker file must not appear in the message.
            EXPECT_FALSE(error.message().contains("GEHEIM"));
        }
    }

    // Expansion is bounded: a billion laughs is refused at once.
    QString bomb = "<!DOCTYPE a [<!ENTITY a0 \"lol\">";
    // Level i repeats a reference to level i-1 ten times, so &a9; would expand to 10^9 copies of
    // "lol"; the loader must throw instead.
    for (int i = 1; i <= 9; ++i) {
        bomb += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10));
    }
    EXPECT_THROW(LoadDocumentFromString(bomb + "]><a>&a9;</a>"), EXmlLoadError);
}

// The reason given is the first error, not a warning that came before it.
TEST(XmlLoading, TheFirstErrorIsTheReason) {
    try {
        // The version declaration draws a warning before the character reference &#1; fails; the
        // message must carry that failure and leave the earlier warning out.
        LoadDocumentFromString("<?xml version=\"1.1\"?>\n<a>&#1;</a>");
        FAIL() << "expected EXmlLoadError";
    } catch (const EXmlLoadError& error) {
        EXPECT_TRUE(error.message().contains("xmlParseCharRef")) << error.what();
        EXPECT_FALSE(error.message().contains("Unsupported version")) << error.what();
    }
}

TEST(XmlLoading, WhitespaceOnlyTextIsDroppedExceptWherePreserved) {
    // The newline-and-indent runs between a's children hold only blanks and are dropped, leaving b
    // and c; inside c, xml:space="preserve" keeps both blank runs around d, giving three children.
    const DomDocument doc = LoadDocumentFromString("<a>\n  <b> x </b>\n  <c xml:space=\"preserve\">  <d/>  </c>\n</a>");
    const DomNode a = doc.documentElement();
    EXPECT_EQ(a.childNodes().size(), 2);
    EXPECT_EQ(SelectNodeText(a, "b"), " x ") << "text with content keeps its blanks";
    EXPECT_EQ(a.selectSingleNode("c").childNodes().size(), 3);
    // The serialisation shows exactly what was kept: no blanks between a's children, both runs
    // inside c.
    EXPECT_EQ(doc.xml(), "<a><b> x </b><c xml:space=\"preserve\">  <d/>  </c></a>");
    // Loading the text of a document gives the same text again: the unsaved-changes test relies on it.
    EXPECT_EQ(LoadDocumentFromString(doc.xml()).xml(), doc.xml());
}

TEST(XmlLoading, ResourceThatIsNotEmbedded) {
    // A name that is not embedded must raise EResourceNotFound, not a load error, so callers can
    // tell the two apart.
    EXPECT_THROW(LoadDocumentFromResource("XML_BESTAAT_NIET"), EResourceNotFound);
}

// Every prefix declared in ModelXml works in XPath from the root element, including attribute
// prefixes. An undeclared prefix throws, and so does an expression whose result is a number and
// not a node set.
TEST(XPath, EveryPrefixIsKnown) {
    const DomDocument doc = model();
    const DomNode root = doc.documentElement();
    EXPECT_EQ(SelectNodeText(root, "mim:naam"), "Winkel");
    EXPECT_EQ(SelectNodeTexts(root, "//mim-ref:DatatypeRef/@xlink:href"), QStringList{"#o2"});
    EXPECT_EQ(SelectNodeText(root, "//xhtml:b"), "adres");
    // The three wrappers are packages, objecttypen and attribuutsoorten.
    EXPECT_EQ(root.selectNodes("//*[@me:nodeType='wrapper']").size(), 3);
    // A known prefix with no matching element gives an empty list, not an error.
    EXPECT_EQ(root.selectNodes("//mim-ext:Kenmerk").size(), 0);
    EXPECT_EQ(SelectNodeText(root, "@me:title"), "Informatiemodel");
    EXPECT_THROW(root.selectNodes("//onbekend:x"), EXmlLibraryError);
    EXPECT_THROW(root.selectNodes("count(//*)"), EXmlLibraryError);
}

// SelectNodeText returns the given default both for a null context node and for an empty
// selection. SelectNodeTexts keeps document order and does not trim, so o2's name keeps its
// blanks.
TEST(XPath, SelectNodeTextDefaultsAndOrder) {
    const DomDocument doc = model();
    EXPECT_EQ(SelectNodeText(DomNode(), "//*", "standaard"), "standaard");
    EXPECT_EQ(SelectNodeText(doc.documentElement(), "mim:bestaatniet", "standaard"), "standaard");
    EXPECT_EQ(SelectNodeText(doc.documentElement(), "@id"), "m1");
    EXPECT_EQ(SelectNodeTexts(doc.asNode(), "//mim:Objecttype/mim:naam"), QStringList({"Adres", "  adres "}));
}

// GetEditorAttribute reads an attribute by local name in the editor namespace, and gives an empty
// string for a missing attribute or a null node. Without a namespace, GetAttributeText matches the
// qualified name as written.
TEST(XmlHelpers, EditorAndPlainAttributes) {
    const DomDocument doc = model();
    const DomNode objecttype = byId(doc, "o1");
    EXPECT_EQ(GetEditorAttribute(objecttype, "title"), "Objecttype");
    // A miss right after a hit must still be empty, so no value carries over from the earlier
    // read.
    EXPECT_EQ(GetEditorAttribute(objecttype, "validator"), "") << "after reading another attribute";
    EXPECT_EQ(GetEditorAttribute(DomNode(), "title"), "");
    EXPECT_EQ(GetAttributeText(objecttype, "id"), "o1");
    EXPECT_EQ(GetAttributeText(objecttype, "me:title"), "Objecttype") << "by the name as written";
    EXPECT_EQ(GetAttributeText(objecttype, "title", EditorNamespace), "Objecttype");
    EXPECT_EQ(GetAttributeText(objecttype, "title"), "") << "no attribute is written just 'title'";
    EXPECT_EQ(GetAttributeText(DomNode(), "id"), "");
}

// ResolveHref follows an xlink:href of the form "#id" to the element with that id; a null node or
// a node without the attribute gives a null node.
TEST(XmlHelpers, ResolveHref) {
    const DomDocument doc = model();
    const DomNode ref = doc.selectSingleNode("//mim-ref:DatatypeRef");
    EXPECT_EQ(ResolveHref(ref), byId(doc, "o2"));
    EXPECT_TRUE(ResolveHref(DomNode()).isNull());
    EXPECT_TRUE(ResolveHref(byId(doc, "o1")).isNull()) << "no xlink:href";

    DomNode changed = ref;
    changed.setAttributeNS(XLinkNamespace, "xlink:href", "o2");
    // Only a value that starts with '#' names an id; "o2" alone resolves to nothing, even though
    // o2 exists.
    EXPECT_TRUE(ResolveHref(changed).isNull()) << "a plain name without # resolves to nothing";
    // An id is compared as text, never put into an expression.
    changed.setAttributeNS(XLinkNamespace, "xlink:href", "#x\"] | //*[@id=\"o1");
    EXPECT_TRUE(ResolveHref(changed).isNull());
    // An id holding both quote kinds cannot be written as a single XPath string literal, yet it
    // still resolves.
    byId(doc, "o1").setAttribute("id", "it's \"quoted\"");
    changed.setAttributeNS(XLinkNamespace, "xlink:href", "#it's \"quoted\"");
    EXPECT_EQ(GetAttributeText(ResolveHref(changed), "id"), "it's \"quoted\"");

    // A cached element wins, even when the document no longer holds it.
    changed.setAttributeNS(XLinkNamespace, "xlink:href", "#o2");
    // o2 is taken out of the document and then handed over through the cache under its id.
    DomNode o2 = byId(doc, "o2");
    o2.parentNode().removeChild(o2);
    IdCache cache{{"o2", o2}};
    // With the cache, the removed o2 is returned; without it, the document is searched and finds
    // nothing.
    EXPECT_EQ(ResolveHref(changed, &cache), o2);
    EXPECT_TRUE(ResolveHref(changed).isNull());
}

// CountChildElements counts element children only. o2 holds a name, a comment and a processing
// instruction and counts 1; the root holds naam and packages and counts 2; a null node counts 0.
TEST(XmlHelpers, CountChildElementsCountsElementsOnly) {
    const DomDocument doc = model();
    EXPECT_EQ(CountChildElements(byId(doc, "o2")), 1) << "comment and processing instruction don't count";
    EXPECT_EQ(CountChildElements(doc.selectSingleNode("//mim:naam")), 0);
    EXPECT_EQ(CountChildElements(DomNode()), 0);
    EXPECT_EQ(CountChildElements(doc.documentElement()), 2);
}

// As the case messages state, "Adres" and "  adres " count as the same value, so the Objecttype
// names are not unique. "postcode" and the empty name are unique, and an empty selection is unique
// too.
TEST(XmlHelpers, AreValuesUnique) {
    const DomDocument doc = model();
    EXPECT_FALSE(AreValuesUnique(doc.asNode(), "//mim:Objecttype/mim:naam")) << "Adres and '  adres ' are equal";
    EXPECT_TRUE(AreValuesUnique(doc.asNode(), "//mim:Attribuutsoort/mim:naam"));
    EXPECT_TRUE(AreValuesUnique(doc.asNode(), "//mim:Enumeratie/mim:naam")) << "nothing selected";
}

TEST(XmlHelpers, RemoveAllChildrenAndNodeListText) {
    const DomDocument doc = model();
    // The definition holds a single xhtml:p, whose text joins "Een ", "adres" and "." into "Een
    // adres.".
    DomNode definitie = doc.selectSingleNode("//mim:definitie");
    const DomNodeList before = definitie.childNodes();
    RemoveAllChildren(definitie);
    // Called on a null node, RemoveAllChildren does nothing and raises no error.
    RemoveAllChildren(DomNode());
    EXPECT_FALSE(definitie.hasChildNodes());
    // The removed nodes are still there for whoever holds them.
    EXPECT_EQ(before.first().text(), "Een adres.");
    // NodeListContainsText compares whole texts and is case-sensitive, so "kern" misses "Kern".
    EXPECT_TRUE(NodeListContainsText(doc.selectNodes("//mim:naam"), "Kern"));
    EXPECT_FALSE(NodeListContainsText(doc.selectNodes("//mim:naam"), "kern"));
}

// GetElementLocation builds a path with one "/title:name" step per enclosing model element below
// the root, using the title alone when the name is empty, as with a2. A non-model element such as
// naam adds its own title as the last step. The root model element appears only when it is the
// located element or the nearest one above a wrapper.
TEST(XmlHelpers, GetElementLocation) {
    const DomDocument doc = model();
    struct Case {
        const char* xpath;
        const char* expected;
    } cases[] = {
        {"//mim:Attribuutsoort[@id='a1']", "/Domein:Kern/Objecttype:Adres/Attribuutsoort:postcode"},
        {"//mim:Attribuutsoort[@id='a2']", "/Domein:Kern/Objecttype:Adres/Attribuutsoort"},
        {"//mim:Objecttype[@id='o1']/mim:naam", "/Domein:Kern/Objecttype:Adres/Naam"},
        {"/mim:Informatiemodel", "/Informatiemodel:Winkel"},
        {"/mim:Informatiemodel/mim:packages", "/Informatiemodel:Winkel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetElementLocation(doc.selectSingleNode(c.xpath)), c.expected) << c.xpath;
    }
}

// Every kind of node that holds text is read, and only those: a document type declaration keeps other fields where a
// text node keeps its text.
TEST(XmlHelpers, FindNonXmlCharacterReadsEveryTextAndNothingElse) {
    const QString xml = QStringLiteral("<!DOCTYPE m [<!ELEMENT m ANY><!ENTITY e \"een\">]><?pi tekst?><!-- opmerking -->"
                                       "<m a=\"waarde\"><t>&e; <![CDATA[twee]]></t><!-- binnen --><?pi binnen?></m>");
    // Starts at 1 so that the reset to 0 on a clean document is visible.
    char32_t character = 1;
    const DomDocument clean = LoadDocumentFromString(xml);
    // The document type node is of kind Other; its declarations are not read as text, so it must
    // never be reported.
    ASSERT_EQ(clean.asNode().firstChild().nodeType(), DomNodeType::Other) << "the document type declaration";
    EXPECT_TRUE(FindNonXmlCharacter(clean, character).isNull());
    EXPECT_EQ(character, 0u);
    // Each case changes one node of a fresh document to hold a disallowed character: vertical tab
    // 0xB, 0x1F, form feed 0xC, 0xFFFE and 0xFFFF. The expected node and kind show which node
    // types are scanned.
    const struct {
        const char* name;
        const char* xpath;
        QString value;
        DomNodeType found;
        char32_t character;
    } cases[] = {
        {"text", "/m/t/text()", QStringLiteral("a\vb"), DomNodeType::Text, 0xB},
        {"attribute", "/m/@a", QStringLiteral("a") + QChar(0x1F), DomNodeType::Attribute, 0x1F},
        {"comment before the element", "/comment()", QStringLiteral("\f"), DomNodeType::Comment, 0xC},
        {"processing instruction", "/m/processing-instruction()", QStringLiteral("x") + QChar(0xFFFE),
         DomNodeType::ProcessingInstruction, 0xFFFE},
        {"the last character", "/m/comment()", QStringLiteral("binnen") + QChar(0xFFFF), DomNodeType::Comment, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DomDocument doc = LoadDocumentFromString(xml);
        DomNode node = doc.selectSingleNode(QString::fromLatin1(c.xpath));
        ASSERT_FALSE(node.isNull());
        // The new value replaces the node's text, so only this node holds a disallowed character.
        node.setText(c.value);
        const DomNode found = FindNonXmlCharacter(doc, character);
        EXPECT_EQ(found, node);
        EXPECT_EQ(found.nodeType(), c.found);
        EXPECT_EQ(character, c.character);
    }
}

// After removal, each handle still reads its node: the removed element, its subtree, the removed
// attribute, and the root's first child (the name "Winkel"), which goes as well.
TEST(XmlDom, RemovedNodesStayValidAndCanReturn) {
    DomDocument doc = model();
    DomNode objecttype = byId(doc, "o1");
    DomNode name = objecttype.selectSingleNode("mim:naam");
    DomNode title = objecttype.attributeNodeNS(EditorNamespace, "title");
    DomNode wrapper = objecttype.parentNode();

    wrapper.removeChild(objecttype);
    objecttype.removeAttributeNS(EditorNamespace, "title");
    doc.documentElement().removeChild(doc.documentElement().firstChild());
    // Read everything after removal; under AddressSanitizer a freed node would show here.
    EXPECT_EQ(name.text(), "Adres");
    EXPECT_EQ(title.text(), "Objecttype");
    // A removed element has no parent, and id lookup on the document no longer reaches it.
    EXPECT_TRUE(objecttype.parentNode().isNull());
    EXPECT_EQ(SelectNodeText(objecttype, "mim:attribuutsoorten/mim:Attribuutsoort/mim:naam"), "postcode");
    EXPECT_TRUE(FindElementById(doc, "o1").isNull());

    // Pasting it back (after a copy of itself) works, and the document text shows both.
    DomNode copy = objecttype.cloneNode(true);
    wrapper.appendChild(objecttype);
    wrapper.insertBefore(copy, objecttype);
    EXPECT_EQ(wrapper.selectNodes("mim:Objecttype").size(), 3);
    EXPECT_EQ(FindElementById(doc, "o1"), copy);
    // The copy relies on the mim prefix declared on the root and gets no declaration of its own.
    EXPECT_FALSE(doc.xml().contains("xmlns:mim=\"http://www.geostandaarden.nl/mim/mim-core/1.2\" id=\"o1\""))
        << "no redundant namespace declaration on the pasted copy";

    // An element cannot go into itself or its descendants; the tree is unchanged.
    DomNode inner = objecttype.selectSingleNode("mim:attribuutsoorten");
    // Appending an element into its own descendant throws, and objecttype stays under the wrapper.
    EXPECT_THROW(inner.appendChild(objecttype), EXmlLibraryError);
    EXPECT_EQ(objecttype.parentNode(), wrapper);

    // A node of another document must be imported first.
    DomDocument other = model();
    // A node owned by another document is rejected until importNode copies it into this one.
    EXPECT_THROW(wrapper.appendChild(byId(other, "o2")), EXmlLibraryError);
    DomNode imported = doc.importNode(byId(other, "o2"), true);
    wrapper.appendChild(imported);
    // Dropping the only handle to the source document does not affect the imported copy.
    other = DomDocument(); // the source document goes; the imported copy lives on
    EXPECT_EQ(SelectNodeText(imported, "mim:naam"), "  adres ");
}

TEST(XmlDom, ReleasingADocumentFreesNestedRemovedNodesOnce) {
    // Nodes that were pooled (created, imported, removed) and later went into a subtree that was removed in turn:
    // only the outermost is freed, and nothing reads a node after its subtree went. Which pooled node the release
    // meets first depends on the pool's order, so a chain of them leaves no order that hides a fault.
    DomDocument doc = model();
    DomNode wrapper = doc.selectSingleNode("//mim:objecttypen");
    // Importing from the same document still creates a new copy, which is appended next to the
    // originals.
    DomNode outer = wrapper.appendChild(doc.importNode(byId(doc, "o2"), true));
    DomNode parent = outer;
    // Builds a chain of 16 nested mim:naam elements, each holding its number as a text node, with
    // parent ending at the deepest.
    for (int i = 0; i < 16; ++i) {
        DomNode created = doc.createElementNS(ns::Mim, "mim:naam");
        parent.appendChild(created);
        created.appendChild(doc.createTextNode(QString::number(i)));
        parent = created;
    }
    DomNode removedInside = byId(doc, "a1");
    // a1 is removed and then placed inside the deepest created element, so it and the whole chain
    // sit inside outer.
    removedInside.parentNode().removeChild(removedInside);
    parent.appendChild(removedInside);
    wrapper.removeChild(outer);
    // Once outer is removed, the nested removed and created nodes can still be read through it.
    EXPECT_EQ(SelectNodeText(outer, ".//mim:Attribuutsoort/mim:naam"), "postcode");
    // Released here; AddressSanitizer reports a read of freed memory or a double free in the document's end.
    doc = DomDocument();
    // The handles into the released tree are dropped after the document, so every last reference
    // ends inside the test.
    wrapper = DomNode();
    parent = DomNode();
    removedInside = DomNode();
    outer = DomNode();
}

// A node handle keeps its document alive after the DomDocument variable leaves scope, and
// ownerDocument gives the document back.
TEST(XmlDom, HandlesOutliveTheirDocumentVariable) {
    DomNode node;
    {
        DomDocument doc = model();
        node = doc.selectSingleNode("//mim:Attribuutsoort/mim:naam");
    }
    EXPECT_EQ(node.text(), "postcode");
    EXPECT_EQ(node.ownerDocument().documentElement().localName(), "Informatiemodel");
}

// Appending a text node beside another keeps both; each handle reads only its own text, and the
// element reads their concatenation.
TEST(XmlDom, TextNodesAreNotMergedAway) {
    DomDocument doc = LoadDocumentFromString("<a>een</a>");
    DomNode a = doc.documentElement();
    DomNode first = a.firstChild();
    DomNode second = a.appendChild(doc.createTextNode(" twee"));
    EXPECT_EQ(a.text(), "een twee");
    EXPECT_EQ(second.text(), " twee");
    EXPECT_EQ(first.text(), "een");
    // setText replaces both children with a single text node, but the old node stays readable
    // through its handle.
    a.setText("drie");
    EXPECT_EQ(a.text(), "drie");
    EXPECT_EQ(second.text(), " twee") << "replaced text nodes stay readable";
}

// Elements created with a prefix already declared on the root serialise without their own xmlns
// declarations and are found by XPath once in the tree.
TEST(XmlDom, CreatedElementsUseTheDocumentsPrefixes) {
    DomDocument doc = model();
    DomNode kenmerk = doc.createElementNS(ns::MimExt, "mim-ext:Kenmerk");
    DomNode naam = doc.createElementNS(ns::Mim, "mim:naam");
    naam.setText("x");
    kenmerk.appendChild(naam);
    kenmerk.setAttributeNS(EditorNamespace, "me:title", "Kenmerk");
    doc.documentElement().appendChild(kenmerk);
    EXPECT_EQ(kenmerk.xml(), "<mim-ext:Kenmerk me:title=\"Kenmerk\"><mim:naam>x</mim:naam></mim-ext:Kenmerk>");
    EXPECT_EQ(doc.selectNodes("//mim-ext:Kenmerk/mim:naam").size(), 1);

    // In an empty document a new element declares its namespace itself.
    DomDocument empty = CreateDomDocument();
    // With no ancestor to declare it, the root element carries its own namespace declaration.
    DomNode root = empty.createElementNS(ns::Mim, "mim:Informatiemodel");
    empty.setDocumentElement(root);
    EXPECT_EQ(empty.xml(), "<mim:Informatiemodel xmlns:mim=\"" + ns::Mim + "\"/>");
}

// ---------------------------------------------------------------------------------------------------------------

const char* const CopyWithParameters = R"xsl(<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:exsl="http://exslt.org/common" xmlns:msxsl="urn:schemas-microsoft-com:xslt"
    exclude-result-prefixes="mim exsl msxsl">
  <xsl:param name="tekst" select="'standaard'"/>
  <xsl:param name="metamodel" select="/.."/>
  <xsl:variable name="rtf"><x>1</x><x>2</x></xsl:variable>
  <xsl:template match="/">
    <resultaat tekst="{$tekst}" model="{mim:Informatiemodel/mim:naam}">
      <meta><xsl:value-of select="count($metamodel/*)"/></meta>
      <eerste><xsl:value-of select="local-name($metamodel/*[1])"/></eerste>
      <exsl><xsl:value-of select="count(exsl:node-set($rtf)/x)"/></exsl>
      <msxsl><xsl:value-of select="sum(msxsl:node-set($rtf)/x)"/></msxsl>
    </resultaat>
  </xsl:template>
</xsl:stylesheet>)xsl";

// CopyWithParameters defaults tekst to 'standaard' and metamodel to an empty node set. It turns a
// two-element result tree fragment into nodes with both exsl:node-set and msxsl:node-set, so the
// expected count is 2 and the sum is 1 + 2 = 3.
TEST(XsltTemplates, TextParameterWithBothQuoteKindsAndANodeParameterFromAnotherDocument) {
    const XslTemplate xsl = LoadXslTemplateFromString(CopyWithParameters);
    const DomDocument input = model();
    DomDocument metamodel = LoadDocumentFromString("<metamodel><template/><template/><template/></metamodel>");
    // The text holds both quote kinds, which no single XPath literal can hold; the node parameter
    // comes from another document with three template children.
    XslParameters parameters{{"tekst", QStringLiteral("Jan's \"model\"")}, {"metamodel", metamodel.documentElement()}};
    DomDocument output = CreateDomDocument();
    // The same output document is reused for the second run, which must give the same values.
    ApplyXslTemplate(xsl, input.asNode(), output, &parameters);
    const DomNode result = output.documentElement();
    EXPECT_EQ(result.attribute("tekst"), "Jan's \"model\"");
    EXPECT_EQ(result.attribute("model"), "Winkel");
    EXPECT_EQ(SelectNodeText(result, "meta"), "3");
    EXPECT_EQ(SelectNodeText(result, "eerste"), "template");
    EXPECT_EQ(SelectNodeText(result, "exsl"), "2");
    EXPECT_EQ(SelectNodeText(result, "msxsl"), "3");

    // The parameter document survives the run, and the template runs again.
    EXPECT_EQ(metamodel.documentElement().childNodes().size(), 3);
    ApplyXslTemplate(xsl, input.asNode(), output, &parameters);
    EXPECT_EQ(SelectNodeText(output.documentElement(), "meta"), "3");

    // Without parameters the defaults hold.
    EXPECT_EQ(ApplyXslTemplateToString(xsl, input.asNode()),
              "<resultaat tekst=\"standaard\" model=\"Winkel\"><meta>0</meta><eerste/><exsl>2</exsl>"
              "<msxsl>3</msxsl></resultaat>");
}

TEST(XsltTemplates, ANodeAsInput) {
    const XslTemplate xsl = LoadXslTemplateFromString(R"xsl(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
        exclude-result-prefixes="mim">
      <xsl:template match="/"><n><xsl:value-of select="*/mim:naam"/></n></xsl:template>
    </xsl:stylesheet>)xsl");
    const DomDocument input = model();
    EXPECT_EQ(ApplyXslTemplateToString(xsl, FindElementById(input, "o1")), "<n>Adres</n>");
}

TEST(XsltTemplates, FailuresCarryTheirReason) {
    // A terminating xsl:message makes the run throw ETransformError, with the fixed prefix
    // followed by the message text.
    const XslTemplate terminate = LoadXslTemplateFromString(R"xsl(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
      <xsl:template match="/"><xsl:message terminate="yes">gestopt</xsl:message></xsl:template>
    </xsl:stylesheet>)xsl");
    try {
        ApplyXslTemplateToString(terminate, model().asNode());
        FAIL() << "expected ETransformError";
    } catch (const ETransformError& error) {
        EXPECT_TRUE(error.message().startsWith("Transformation failed: ")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("gestopt")) << error.message().toStdString();
    }
    // An invalid match pattern and a root that is not a stylesheet fail while compiling, as
    // ETransformError; text that cannot be parsed fails earlier, as EXmlLoadError.
    EXPECT_THROW(LoadXslTemplateFromString("<xsl:stylesheet version=\"1.0\" "
                                           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                           "<xsl:template match=\"///\"/></xsl:stylesheet>"),
                 ETransformError);
    EXPECT_THROW(LoadXslTemplateFromString("<geen-stylesheet/>"), ETransformError);
    EXPECT_THROW(LoadXslTemplateFromString("<kapot"), EXmlLoadError);
}

TEST(XsltTemplates, StylesheetsCannotWriteFiles) {
    QTemporaryDir dir;
    const QString target = dir.filePath("uit.xml");
    // Run, the exsl:document element would write a file at target.
    const XslTemplate xsl = LoadXslTemplateFromString(QStringLiteral(R"xsl(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:exsl="http://exslt.org/common"
        extension-element-prefixes="exsl">
      <xsl:template match="/"><exsl:document href="%1"><x/></exsl:document><ok/></xsl:template>
    </xsl:stylesheet>)xsl")
                                                          .arg(target));
    // The run must fail, and no file may have been created.
    EXPECT_THROW(ApplyXslTemplateToString(xsl, model().asNode()), ETransformError);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A stylesheet may come from the server: it reads no file, neither by document() nor by importing or including one.
TEST(XsltTemplates, StylesheetsCannotReadFiles) {
    QTemporaryDir dir;
    const QString secret = dir.filePath("geheim.xml");
    test::WriteTextFile(secret, "<geheim>GEHEIM-7311</geheim>");
    const QString secretXsl = dir.filePath("geheim.xsl");
    test::WriteTextFile(secretXsl, "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                   "<xsl:template match='/'>GEHEIM-7311</xsl:template></xsl:stylesheet>");
    const QString fileUrl = QUrl::fromLocalFile(secret).toString();
    // Four ways to reach the marker: document() with a plain path, document() with a file URL,
    // xsl:import and xsl:include.
    const QString cases[] = {
        QStringLiteral("<xsl:template match='/'><xsl:copy-of select=\"document('%1')\"/></xsl:template>").arg(secret),
        QStringLiteral("<xsl:template match='/'><xsl:copy-of select=\"document('%1')\"/></xsl:template>").arg(fileUrl),
        QStringLiteral("<xsl:import href='%1'/>").arg(secretXsl),
        QStringLiteral("<xsl:include href='%1'/>").arg(QUrl::fromLocalFile(secretXsl).toString()),
    };
    for (const QString& body : cases) {
        SCOPED_TRACE(body.toStdString());
        QString result;
        try {
            const XslTemplate xsl = LoadXslTemplateFromString(
                QStringLiteral("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>%1"
                               "</xsl:stylesheet>")
                    .arg(body));
            // Either loading or running may throw; if both succeed, the result must not contain
            // the marker.
            result = ApplyXslTemplateToString(xsl, model().asNode());
        } catch (const ETrevoloError&) {
            continue; // refused: nothing was read
        }
        EXPECT_FALSE(result.contains("GEHEIM-7311")) << result.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------------------------

// Compiling a schema reads its own files only: an import over the network is never fetched, and a schema file that is
// a FIFO (named or imported) is not opened, so the compilation never waits on it.
TEST(SchemaCollections, CompilingReadsOnlyRegularLocalFiles) {
    QTemporaryDir dir;
    test::TestHttpServer server;
    // The watcher reports whether the FIFO was ever opened.
    const test::WatchedFifo fifo(dir.filePath("fifo.xsd"));
    // %1 is the target namespace and %2 the import location; the two schema files differ only in
    // where the import points.
    const QString schema =
        QStringLiteral("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='%1'>"
                       "<xs:import namespace='urn:elders' schemaLocation='%2'/><xs:element name='a'/></xs:schema>");
    const QString overHttp = dir.filePath("http.xsd");
    test::WriteTextFile(overHttp, schema.arg(ns::Mim, server.baseUrl() + "/elders.xsd"));
    const QString importsFifo = dir.filePath("importeert-fifo.xsd");
    test::WriteTextFile(importsFifo, schema.arg(ns::Mim, dir.filePath("fifo.xsd")));

    // Three cases: a schema importing over HTTP, a schema importing the FIFO, and the FIFO given
    // directly as the schema.
    for (const QString& path : {overHttp, importsFifo, dir.filePath("fifo.xsd")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            const SchemaCollection compiled(ns::Mim, path);
        } catch (const EXmlLibraryError&) {
            // Refusing the schema is as good as compiling it without the import.
        }
    }
    // The server runs on this thread: a request sent while the compilation waited is read now.
    server.serveFor(300);
    // The server must have received no request, and the FIFO must never have been opened.
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(u' ').toStdString();
    EXPECT_FALSE(fifo.opened());
}

TEST(SchemaCollections, ValidateAgainstTheRightVariant) {
    // Loads both variants from the fixture directory; the relatiesoort variant reports the MIM
    // namespace.
    LoadSchemaCollections(test::FixturePath("core/schemas"));
    EXPECT_EQ(RelatiesoortSchemas().namespaceUri(), ns::Mim);
    const DomDocument good = LoadDocumentFromString(
        "<mim:Informatiemodel xmlns:mim='" + ns::Mim +
        "'><mim:naam>M</mim:naam><mim:relatiemodelleringstype>Relatiesoort leidend</mim:relatiemodelleringstype>"
        "<mim:Objecttype id='o1'><mim:naam>A</mim:naam></mim:Objecttype></mim:Informatiemodel>");
    // The good document passes the relatiesoort variant, while the relatierol variant reports one
    // error, pointing at relatiemodelleringstype.
    EXPECT_TRUE(RelatiesoortSchemas().validate(good).isEmpty());
    const QList<SchemaError> wrongVariant = RelatierolSchemas().validate(good);
    ASSERT_EQ(wrongVariant.size(), 1);
    EXPECT_EQ(wrongVariant.first().node.localName(), "relatiemodelleringstype");

    const DomDocument bad = LoadDocumentFromString(
        "<mim:Informatiemodel xmlns:mim='" + ns::Mim +
        "'><mim:naam>M</mim:naam><mim:relatiemodelleringstype>Relatiesoort leidend</mim:relatiemodelleringstype>"
        "<mim:Objecttype><mim:onbekend/></mim:Objecttype><mim:extra/></mim:Informatiemodel>");
    // Errors come in document order, each pointing at the offending node; the message for extra
    // also names it.
    const QList<SchemaError> errors = RelatiesoortSchemas().validate(bad);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0).node.localName(), "onbekend");
    EXPECT_EQ(errors.at(1).node.localName(), "extra");
    EXPECT_TRUE(errors.at(1).message.contains("extra")) << errors.at(1).message.toStdString();
}

TEST(SchemaCollections, MissingOrInvalidSchemaFails) {
    QTemporaryDir dir;
    // An empty directory holds neither expected schema file, so loading throws.
    EXPECT_THROW(LoadSchemaCollections(dir.path()), EXmlLibraryError);
    // With both files present but declaring xs under a namespace that is not XML Schema, compiling
    // fails and loading still throws.
    test::WriteTextFile(dir.filePath("MIMFORMAT_Mim_relatiesoort.xsd"), "<xs:schema xmlns:xs='x'/>");
    test::WriteTextFile(dir.filePath("MIMFORMAT_Mim_relatierol.xsd"), "<xs:schema xmlns:xs='x'/>");
    EXPECT_THROW(LoadSchemaCollections(dir.path()), EXmlLibraryError);

    // A schema that compiles but describes another namespace is refused (and released: ASan checks the leak).
    const QString elsewhere = dir.filePath("ander.xsd");
    test::WriteTextFile(elsewhere, "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                                   "targetNamespace='urn:ander'><xs:element name='a'/></xs:schema>");
    try {
        // The schema compiles, but its target namespace is urn:ander and not the one asked for, so
        // the constructor throws and names the namespace it found.
        const SchemaCollection schema(ns::Mim, elsewhere);
        FAIL() << "expected EXmlLibraryError";
    } catch (const EXmlLibraryError& error) {
        EXPECT_TRUE(error.message().contains("has target namespace urn:ander")) << error.message().toStdString();
    }
}

} // namespace
