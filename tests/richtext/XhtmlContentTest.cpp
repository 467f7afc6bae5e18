// Rich text without a window: the stylesheet that gives the editor page a metadatum's XHTML as HTML, the one that
// turns the page's answer into the stored xhtml:body, and storing it, over a table of small fragments.

#include "XhtmlContent.h"
#include "Constants.h"
#include "Errors.h"
#include "GridFixtures.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const XslTemplate& XhtmlToHtml() {
    static const XslTemplate compiled = LoadXslTemplateFromResource(QStringLiteral("XSLT_XHTML_TO_HTML"));
    return compiled;
}

const XslTemplate& HtmlToXhtml() {
    static const XslTemplate compiled = LoadXslTemplateFromResource(QStringLiteral("XSLT_HTML_TO_XHTML"));
    return compiled;
}

// A definition as a model holds it, loaded the way models are loaded.
DomNode Definitie(const QString& content) {
    const DomDocument doc =
        LoadDocumentFromString(QStringLiteral("<mim:definitie xmlns:mim=\"%1\" xmlns:xhtml=\"%2\">%3</mim:definitie>")
                                   .arg(ns::Mim, ns::Xhtml, content));
    return doc.documentElement();
}

// The answer of the editor page: its body, in the XHTML namespace, below a content element.
QString Answer(const QString& bodyContent) {
    return QStringLiteral("<content><body xmlns=\"%1\">%2</body></content>").arg(ns::Xhtml, bodyContent);
}

struct Fragment {
    const char* name;
    const char* xhtml; // inside xhtml:body, prefix xhtml
    const char* html;  // what the page is given, inside the div with id "body"
    const char* page;  // what the page answers with, inside its body
};

const Fragment Fragments[] = {
    {"paragraphs", "<xhtml:p>een</xhtml:p><xhtml:p>twee</xhtml:p>", "<p>een</p><p>twee</p>", "<p>een</p><p>twee</p>"},
    {"nested lists",
     "<xhtml:ul><xhtml:li>a<xhtml:ol><xhtml:li>a1</xhtml:li><xhtml:li>a2</xhtml:li></xhtml:ol></xhtml:li>"
     "<xhtml:li>b</xhtml:li></xhtml:ul>",
     "<ul><li>a<ol><li>a1</li><li>a2</li></ol></li><li>b</li></ul>",
     "<ul><li>a<ol><li>a1</li><li>a2</li></ol></li><li>b</li></ul>"},
    {"line break", "<xhtml:p>regel 1<xhtml:br/>regel 2</xhtml:p>", "<p>regel 1<br>regel 2</p>",
     "<p>regel 1<br/>regel 2</p>"},
    {"entities", "<xhtml:p>a &amp; b &lt; c &gt; d \"e\" 'f'</xhtml:p>", "<p>a &amp; b &lt; c &gt; d \"e\" 'f'</p>",
     "<p>a &amp; b &lt; c &gt; d \"e\" 'f'</p>"},
    {"blank between inline elements", "<xhtml:p><xhtml:strong>vet</xhtml:strong> <xhtml:em>schuin</xhtml:em></xhtml:p>",
     "<p><strong>vet</strong> <em>schuin</em></p>", "<p><strong>vet</strong> <em>schuin</em></p>"},
    {"non-ASCII text", "<xhtml:p>Één café – ½ € ∑ 東京</xhtml:p>", "<p>Één café – ½ € ∑ 東京</p>",
     "<p>Één café – ½ € ∑ 東京</p>"},
    {"links to an anchor, a relative page and a URN",
     "<xhtml:p><xhtml:a href=\"#anker-1\">a</xhtml:a><xhtml:a href=\"../andere.html\">b</xhtml:a><xhtml:a "
     "href=\"urn:nl:bag:1\">c</xhtml:a></xhtml:p>",
     "<p><a href=\"#anker-1\">a</a><a href=\"../andere.html\">b</a><a href=\"urn:nl:bag:1\">c</a></p>",
     "<p><a href=\"#anker-1\">a</a><a href=\"../andere.html\">b</a><a href=\"urn:nl:bag:1\">c</a></p>"},
    {"table with a header cell, quotation and abbreviation",
     "<xhtml:table><xhtml:tr><xhtml:th>Kop</xhtml:th><xhtml:td><xhtml:q>a</xhtml:q> <xhtml:abbr "
     "title=\"b\">c</xhtml:abbr></xhtml:td></xhtml:tr></xhtml:table>",
     "<table><tr><th>Kop</th><td><q>a</q> <abbr title=\"b\">c</abbr></td></tr></table>",
     "<table><tr><th>Kop</th><td><q>a</q> <abbr title=\"b\">c</abbr></td></tr></table>"},
    {"link with its attributes",
     "<xhtml:p>zie <xhtml:a href=\"https://example.org/?a=1&amp;b=2\" target=\"_blank\">hier</xhtml:a></xhtml:p>",
     "<p>zie <a href=\"https://example.org/?a=1&amp;b=2\" target=\"_blank\">hier</a></p>",
     "<p>zie <a href=\"https://example.org/?a=1&amp;b=2\" target=\"_blank\">hier</a></p>"},
};

QString StoredBody(const QString& xhtml) {
    return QStringLiteral("<xhtml:body>%1</xhtml:body>").arg(xhtml);
}

// The stored body as text, without the namespace declarations that the serialisation repeats on it.
QString WithoutDeclarations(QString xml) {
    xml.remove(QStringLiteral(" xmlns:xhtml=\"http://www.w3.org/1999/xhtml\""));
    xml.remove(QStringLiteral(" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""));
    return xml;
}

} // namespace

TEST(XhtmlContent, TheEditorPageIsGivenTheBodyAsHtml) {
    for (const Fragment& f : Fragments) {
        const DomNode definitie = Definitie(StoredBody(QString::fromUtf8(f.xhtml)));
        const QString html = WithoutDeclarations(EditorHtml(XhtmlToHtml(), definitie)).trimmed();
        EXPECT_EQ(html, QStringLiteral("<div id=\"body\">%1</div>").arg(QString::fromUtf8(f.html))) << f.name;
    }
}

TEST(XhtmlContent, ThePagesAnswerIsStoredAsOneXhtmlBody) {
    for (const Fragment& f : Fragments) {
        const DomDocument xhtml = EditorAnswerToXhtml(HtmlToXhtml(), Answer(QString::fromUtf8(f.page)));
        EXPECT_EQ(WithoutDeclarations(xhtml.documentElement().xml()), StoredBody(QString::fromUtf8(f.xhtml))) << f.name;
    }
}

TEST(XhtmlContent, PlainTextIsGivenAsEscapedParagraphsOneALine) {
    const struct {
        const char* name;
        const char* content; // of the metadata element, as written in the file
        const char* html;
    } cases[] = {
        {"text with markup characters", "a &lt;b&gt; &amp; \"c\" 'd'",
         "<body><p>a &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;</p></body>"},
        {"empty", "", "<body><p></p></body>"},
        {"non-ASCII", "Één café", "<body><p>Één café</p></body>"},
        {"two lines", "Informatiemodel van de fietsenwinkel.\nTweede regel.",
         "<body><p>Informatiemodel van de fietsenwinkel.</p><p>Tweede regel.</p></body>"},
        {"an empty line between, and one at the end", "een\n\ntwee &lt;3&gt;\n",
         "<body><p>een</p><p></p><p>twee &lt;3&gt;</p><p></p></body>"},
        {"carriage returns kept as characters", "een&#13;&#10;twee&#13;drie",
         "<body><p>een</p><p>twee</p><p>drie</p></body>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditorHtml(XhtmlToHtml(), Definitie(QString::fromUtf8(c.content))), QString::fromUtf8(c.html))
            << c.name;
    }
}

TEST(XhtmlContent, ThePagesBodyAndTheContentDivMeltIntoTheStoredBody) {
    // HTML written without a namespace: its body and the div the page was given melt as well.
    const QString answer = QStringLiteral("<content><body><div id=\"body\"><p>a</p></div></body></content>");
    EXPECT_EQ(WithoutDeclarations(EditorAnswerToXhtml(HtmlToXhtml(), answer).documentElement().xml()),
              QStringLiteral("<xhtml:body><xhtml:p>a</xhtml:p></xhtml:body>"));
    // An empty editor: an empty body.
    EXPECT_EQ(WithoutDeclarations(EditorAnswerToXhtml(HtmlToXhtml(), Answer(QString())).documentElement().xml()),
              QStringLiteral("<xhtml:body/>"));
}

TEST(XhtmlContent, AnAnswerThatIsNoContentDocumentIsRefused) {
    const struct {
        const char* name;
        QString answer;
    } cases[] = {
        {"not well-formed", QStringLiteral("<content><body xmlns=\"%1\"><p>a</body></content>").arg(ns::Xhtml)},
        {"empty", QString()},
        {"another root", QStringLiteral("<body xmlns=\"%1\"><p>a</p></body>").arg(ns::Xhtml)},
        {"content in a namespace", QStringLiteral("<content xmlns=\"%1\"><p>a</p></content>").arg(ns::Xhtml)},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(EditorAnswerToXhtml(HtmlToXhtml(), c.answer), EXmlLoadError) << c.name;
    }
}

// The page says when what it answers with is still the text it was given (nothing edited, or every edit undone):
// then nothing is stored, and the element keeps what the editor could not hold. Any other answer is stored.
TEST(XhtmlContent, AnAnswerOfTheTextAsGivenStoresNothing) {
    const QString richText = QStringLiteral(
        "<xhtml:body><xhtml:p>Zie <xhtml:a href=\"#anker-1\">het anker</xhtml:a> en <xhtml:a "
        "href=\"urn:nl:bag:1\">de BAG</xhtml:a>.</xhtml:p><xhtml:table><xhtml:tr><xhtml:th>Kop</xhtml:th><xhtml:td>"
        "Waarde</xhtml:td></xhtml:tr></xhtml:table><xhtml:p><xhtml:q>a</xhtml:q> <xhtml:abbr title=\"b\">c</xhtml:abbr>"
        "<xhtml:br/>d</xhtml:p></xhtml:body>");
    const struct {
        const char* name;
        QString content; // what the element holds
    } elements[] = {
        {"rich text beyond the editor", richText},
        {"plain text with lines", QStringLiteral("een\ntwee")},
        {"nothing", QString()},
    };
    // What the page holds after opening such a text: less than it was given.
    const QString asTheEditorHoldsIt =
        QStringLiteral("<body xmlns=\"%1\"><p>Zie <a href=\"about:blank\">het anker</a></p><p>KopWaarde</p></body>")
            .arg(ns::Xhtml);
    for (const auto& element : elements) {
        SCOPED_TRACE(element.name);
        const DomNode definitie = Definitie(element.content);
        const QString before = definitie.ownerDocument().xml();
        const TStoredAnswer stored = StoreEditorAnswer(
            HtmlToXhtml(), definitie, QStringLiteral("<content edited=\"false\">%1</content>").arg(asTheEditorHoldsIt));
        EXPECT_FALSE(stored.Changed);
        EXPECT_FALSE(stored.DroppedEmbeds);
        EXPECT_EQ(definitie.ownerDocument().xml(), before);
        // Still an answer of the page: anything else is refused as before.
        EXPECT_THROW(StoreEditorAnswer(HtmlToXhtml(), definitie, QStringLiteral("<body edited=\"false\"/>")),
                     EXmlLoadError);
        EXPECT_EQ(definitie.ownerDocument().xml(), before);
    }
    for (const char* edited : {"", " edited=\"true\"", " edited=\"\""}) {
        SCOPED_TRACE(edited);
        const DomNode definitie = Definitie(richText);
        const TStoredAnswer stored = StoreEditorAnswer(
            HtmlToXhtml(), definitie,
            QStringLiteral("<content%1>%2</content>").arg(QString::fromUtf8(edited), asTheEditorHoldsIt));
        EXPECT_TRUE(stored.Changed);
        EXPECT_EQ(XhtmlPlainText(definitie), QStringLiteral("Zie het anker KopWaarde"));
    }
}

TEST(XhtmlContent, StoringReplacesTheWholeContentOrNothing) {
    const DomNode definitie = Definitie(QStringLiteral("oud <!-- FOUT --> en meer"));
    const QString before = definitie.ownerDocument().xml();

    // A result without a body leaves the element as it was.
    EXPECT_ANY_THROW(StoreXhtml(definitie, CreateDomDocument()));
    EXPECT_EQ(definitie.ownerDocument().xml(), before);

    const DomDocument xhtml = EditorAnswerToXhtml(HtmlToXhtml(), Answer(QStringLiteral("<p>een</p><p>twee</p>")));
    EXPECT_TRUE(StoreXhtml(definitie, xhtml));
    EXPECT_EQ(definitie.childNodes().size(), 1);
    EXPECT_EQ(WithoutDeclarations(definitie.firstChild().xml()),
              QStringLiteral("<xhtml:body><xhtml:p>een</xhtml:p><xhtml:p>twee</xhtml:p></xhtml:body>"));
    // The same answer again changes nothing.
    EXPECT_FALSE(StoreXhtml(definitie, xhtml));
    // Read on one line, the paragraphs are two words.
    EXPECT_EQ(XhtmlPlainText(definitie), QStringLiteral("een twee"));
}

// An empty paragraph would pass for a value: an answer without text stores no body. Clearing a text that was there is
// what the modeller did, so the element is left empty; an element that held nothing is not touched at all.
TEST(XhtmlContent, AnAnswerWithoutTextStoresNoBody) {
    const struct {
        const char* name;
        const char* content; // what the element holds
        bool changes;
    } elements[] = {
        {"rich text", "<xhtml:body><xhtml:p>oud</xhtml:p></xhtml:body>", true},
        {"plain text", "oud", true},
        {"nothing", "", false},
    };
    const char* emptyAnswers[] = {"<p></p>", "", "<p> </p><p><br/></p>", "<ul><li></li></ul>"};
    for (const auto& element : elements) {
        for (const char* answer : emptyAnswers) {
            const DomNode definitie = Definitie(QString::fromUtf8(element.content));
            const QString before = definitie.ownerDocument().xml();
            const DomDocument xhtml = EditorAnswerToXhtml(HtmlToXhtml(), Answer(QString::fromUtf8(answer)));
            EXPECT_EQ(StoreXhtml(definitie, xhtml), element.changes) << element.name << " / " << answer;
            EXPECT_FALSE(definitie.hasChildNodes()) << element.name << " / " << answer;
            if (!element.changes) {
                EXPECT_EQ(definitie.ownerDocument().xml(), before) << element.name << " / " << answer;
            }
        }
    }
    // A picture held in the text is content, text or not.
    const DomNode definitie = Definitie(QStringLiteral("oud"));
    const DomDocument picture = EditorAnswerToXhtml(
        HtmlToXhtml(), Answer(QStringLiteral("<p><img src=\"data:image/png;base64,iVBORw0KGgo=\"/></p>")));
    EXPECT_TRUE(StoreXhtml(definitie, picture));
    EXPECT_FALSE(definitie.selectSingleNode(QStringLiteral("xhtml:body//xhtml:img")).isNull());
}

TEST(XhtmlContent, RichTextReadsOnOneLine) {
    const struct {
        const char* content;
        const char* text;
    } cases[] = {
        {"<xhtml:body>\n  <xhtml:p>Garantienummer op de <xhtml:strong>Batterij</xhtml:strong> (e-bike).</xhtml:p>\n"
         "</xhtml:body>",
         "Garantienummer op de Batterij (e-bike)."},
        {"<xhtml:body><xhtml:ul><xhtml:li>een</xhtml:li><xhtml:li>twee</xhtml:li></xhtml:ul></xhtml:body>", "een twee"},
        {"regel 1\nregel 2", "regel 1 regel 2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        TXhtmlValue value;
        value.Bind(Definitie(QString::fromUtf8(c.content)));
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.text)) << c.content;
    }
}

// What would make whatever shows the text fetch an address goes from the page's answer; text, links and a picture
// held in the text itself stay.
TEST(XhtmlContent, WhatEmbedsAnAddressIsRemovedFromTheAnswer) {
    const struct {
        const char* content;
        int removed;
        const char* left;
    } cases[] = {
        {"<p>a<iframe src='http://127.0.0.1:9/x'/>b</p>", 1, "<p>ab</p>"},
        {"<p><img src='http://127.0.0.1:9/y.png'/>c</p>", 1, "<p>c</p>"},
        {"<p><img src='file:///etc/passwd'/><img src='/dev/zero'/><img/></p>", 3, "<p/>"},
        {"<p><img src=' DATA:image/png;base64,AAAA'/></p>", 0, "<p><img src=\" DATA:image/png;base64,AAAA\"/></p>"},
        {"<p><img src='data:image/png;base64,AAAA' srcset='http://127.0.0.1:9/z 2x'/></p>", 1, "<p/>"},
        {"<video><source src='http://127.0.0.1:9/v'/></video><p>d</p>", 1, "<p>d</p>"},
        {"<object data='http://127.0.0.1:9/o'/><embed src='x'/><audio src='y'/><script>1</script><style>p{}</style>", 5,
         ""},
        {"<p><a href='http://127.0.0.1:9/a'>link</a></p>", 0, "<p><a href=\"http://127.0.0.1:9/a\">link</a></p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const DomDocument xhtml = LoadDocumentFromString(
            QStringLiteral("<body xmlns=\"%1\">%2</body>").arg(ns::Xhtml, QString::fromUtf8(c.content)));
        EXPECT_EQ(RemoveEmbeddedAddresses(xhtml), c.removed);
        QString left;
        for (const DomNode& child : xhtml.documentElement().childNodes()) {
            left += child.xml();
        }
        EXPECT_EQ(left.remove(QStringLiteral(" xmlns=\"") + ns::Xhtml + u'"'), QString::fromUtf8(c.left));
    }
}

// The editor marks a pending format (bold switched on, nothing typed yet) with a span of its own around U+FEFF, and
// hands it over with the content; a text that had stored one comes back with a bare U+FEFF. What is stored is what the
// modeller wrote: without the editor's cursor, the character it holds, or the inline elements left empty around it.
TEST(XhtmlContent, TheEditorsOwnCursorMarkupIsNotStored) {
    const struct {
        const char* name;
        const char* page;   // what the page answers with, inside its body
        const char* stored; // inside xhtml:body, prefix xhtml
    } cases[] = {
        {"italic switched off after typing", "<p><em>schuin</em><span class=\"ql-cursor\">\xEF\xBB\xBF</span></p>",
         "<xhtml:p><xhtml:em>schuin</xhtml:em></xhtml:p>"},
        {"bold switched on, nothing typed",
         "<p>tekst<strong><span class=\"ql-cursor\">\xEF\xBB\xBF</span></strong></p>", "<xhtml:p>tekst</xhtml:p>"},
        {"text typed into the cursor",
         "<p>a<em><span class=\"ql-cursor\">\xEF\xBB\xBF"
         "bc</span></em></p>",
         "<xhtml:p>a<xhtml:em>bc</xhtml:em></xhtml:p>"},
        {"a cursor stored before, come back as text",
         "<p>\xEF\xBB\xBF"
         "Bestaande tekst.</p>",
         "<xhtml:p>Bestaande tekst.</xhtml:p>"},
        {"empty inline elements, nested", "<p>a<strong></strong>b<em><u><s></s></u></em></p><p><span></span>c</p>",
         "<xhtml:p>ab</xhtml:p><xhtml:p>c</xhtml:p>"},
        // What the modeller wrote stays: an empty line, a bold blank, a line break, the editor's formats as classes,
        // and joiners inside text.
        {"empty paragraph and list item", "<p>a</p><p></p><ul><li></li><li>b</li></ul>",
         "<xhtml:p>a</xhtml:p><xhtml:p/><xhtml:ul><xhtml:li/><xhtml:li>b</xhtml:li></xhtml:ul>"},
        {"a bold blank and a line break", "<p>a<strong> </strong>b<br/>c</p>",
         "<xhtml:p>a<xhtml:strong> </xhtml:strong>b<xhtml:br/>c</xhtml:p>"},
        {"formats as classes", "<p class=\"ql-align-center\">midden</p><p class=\"ql-indent-1\">in</p>",
         "<xhtml:p class=\"ql-align-center\">midden</xhtml:p><xhtml:p class=\"ql-indent-1\">in</xhtml:p>"},
        {"zero-width joiners in text",
         "<p>\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB a\xE2\x80\x8B"
         "b</p>",
         "<xhtml:p>\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB a\xE2\x80\x8B"
         "b</xhtml:p>"},
    };
    for (const auto& c : cases) {
        const DomDocument xhtml = EditorAnswerToXhtml(HtmlToXhtml(), Answer(QString::fromUtf8(c.page)));
        EXPECT_EQ(WithoutDeclarations(xhtml.documentElement().xml()), StoredBody(QString::fromUtf8(c.stored)))
            << c.name;
    }
    // Only the cursor in a text: nothing is stored, as for an editor left empty.
    const DomNode definitie = Definitie(QString());
    const DomDocument cursorOnly = EditorAnswerToXhtml(
        HtmlToXhtml(), Answer(QStringLiteral("<p><strong><span class=\"ql-cursor\">\uFEFF</span></strong></p>")));
    EXPECT_FALSE(StoreXhtml(definitie, cursorOnly));
    EXPECT_FALSE(definitie.hasChildNodes());
}

// An answer that still holds a character XML cannot hold (a page from the server that lets one through) is stored
// without it, not refused: the text the modeller pasted is kept. A vertical tab or form feed, a break in the text it
// came from, stays a break between the words (a line feed, white space to XHTML); every other such character goes.
TEST(XhtmlContent, AnAnswerIsStoredWithoutCharactersXmlCannotHold) {
    const QString page = QStringLiteral("<p>een\vtwee\fdrie") + QChar(1) + QStringLiteral(" vier") + QChar(0xFFFF) +
                         QStringLiteral("<a href=\"https://example.org/") + QChar(0x1B) +
                         QStringLiteral("a\">x</a></p>") + QChar(0xD800);
    const DomDocument xhtml = EditorAnswerToXhtml(HtmlToXhtml(), Answer(page));
    EXPECT_EQ(
        WithoutDeclarations(xhtml.documentElement().xml()),
        StoredBody(QStringLiteral("<xhtml:p>een\ntwee\ndrie vier<xhtml:a href=\"https://example.org/a\">x</xhtml:a>"
                                  "</xhtml:p>")));
}
