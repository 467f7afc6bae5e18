#include "XhtmlContent.h"

#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"

#include <QRegularExpression>
#include <QSet>

namespace trevolo {

namespace {

// The editor keeps a pending format (bold switched on, nothing typed yet) as a span of class "ql-cursor" around
// U+FEFF, and hands it over with its content; a text that stored one gets the U+FEFF back as text. None of it is the
// modeller's: the span goes (whatever was typed into it stays), U+FEFF goes from every text, and so do the inline
// elements that are left without content. Empty blocks stay: an empty paragraph is an empty line the modeller made.
void RemoveEditorMarkup(const DomDocument& xhtml) {
    static const QSet<QString> inlineElements{
        QStringLiteral("a"),      QStringLiteral("abbr"),   QStringLiteral("b"),     QStringLiteral("bdi"),
        QStringLiteral("bdo"),    QStringLiteral("cite"),   QStringLiteral("code"),  QStringLiteral("del"),
        QStringLiteral("dfn"),    QStringLiteral("em"),     QStringLiteral("font"),  QStringLiteral("i"),
        QStringLiteral("ins"),    QStringLiteral("kbd"),    QStringLiteral("mark"),  QStringLiteral("q"),
        QStringLiteral("s"),      QStringLiteral("samp"),   QStringLiteral("small"), QStringLiteral("span"),
        QStringLiteral("strike"), QStringLiteral("strong"), QStringLiteral("sub"),   QStringLiteral("sup"),
        QStringLiteral("u"),      QStringLiteral("var"),
    };
    const QChar cursorCharacter(0xFEFF);
    const DomNode body = xhtml.documentElement();
    for (const DomNode& cursor : body.selectNodes(
             QStringLiteral(".//xhtml:span[contains(concat(' ', normalize-space(@class), ' '), ' ql-cursor ')]"))) {
        DomNode parent = cursor.parentNode();
        for (const DomNode& child : cursor.childNodes()) {
            parent.insertBefore(child, cursor);
        }
        parent.removeChild(cursor);
    }
    // Asked of XPath, because a text read as a string has lost a U+FEFF at its start already.
    for (DomNode text : body.selectNodes(QStringLiteral(".//text()[contains(., '%1')]").arg(cursorCharacter))) {
        QString value = text.text();
        value.remove(cursorCharacter);
        if (value.isEmpty()) {
            text.parentNode().removeChild(text);
        } else {
            text.setText(value);
        }
    }
    // Descendants come after their ancestors in document order: backwards, an element emptied by the removal of its
    // children is seen after them.
    const DomNodeList elements = body.selectNodes(QStringLiteral(".//xhtml:*"));
    for (auto element = elements.crbegin(); element != elements.crend(); ++element) {
        if (inlineElements.contains(element->localName()) && !element->hasChildNodes()) {
            element->parentNode().removeChild(*element);
        }
    }
}

// The page's answer as a document whose root element is "content".
DomDocument LoadEditorAnswer(const QString& answer) {
    // The page makes a vertical tab or form feed a new line and drops the rest as they come in; a page that let one
    // through (a copy from the server) still gives a text that is stored, with the break as white space between the
    // words. No XML holds such a character anywhere, so the answer loses them as a whole text.
    DomDocument source = LoadDocumentFromString(XmlCharactersOnly(answer, TBreakCharacters::LineFeed));
    const DomNode root = source.documentElement();
    // Anything but the page's own answer would be stored as some other element in the XHTML namespace.
    if (root.localName() != QLatin1String("content") || !root.namespaceUri().isEmpty()) {
        throw EXmlLoadError(
            QStringLiteral("het antwoord van de editor heeft niet het element content als hoofdelement, maar %1")
                .arg(root.nodeName()));
    }
    return source;
}

DomDocument AnswerToXhtml(const XslTemplate& htmlToXhtml, const DomDocument& source) {
    DomDocument result = CreateDomDocument();
    ApplyXslTemplate(htmlToXhtml, source.asNode(), result);
    const DomNode body = result.documentElement();
    if (body.isNull() || body.localName() != QLatin1String("body") || body.namespaceUri() != ns::Xhtml) {
        throw ETransformError(QStringLiteral("de omzetting naar XHTML gaf geen xhtml:body"));
    }
    RemoveEditorMarkup(result);
    return result;
}

} // namespace

QString EditorHtml(const XslTemplate& xhtmlToHtml, const DomNode& metadataElement) {
    if (!metadataElement.selectSingleNode(QStringLiteral(".//xhtml:body")).isNull()) {
        return ApplyXslTemplateToString(xhtmlToHtml, metadataElement);
    }
    // HTML makes a line break white space; a plain text's lines (from an RDF file, an older model) are its
    // paragraphs.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString paragraphs;
    for (const QString& line : metadataElement.text().split(lineBreak)) {
        paragraphs += QStringLiteral("<p>%1</p>").arg(HtmlEscape(line));
    }
    return QStringLiteral("<body>%1</body>").arg(paragraphs);
}

DomDocument EditorAnswerToXhtml(const XslTemplate& htmlToXhtml, const QString& answer) {
    return AnswerToXhtml(htmlToXhtml, LoadEditorAnswer(answer));
}

TStoredAnswer StoreEditorAnswer(const XslTemplate& htmlToXhtml, const DomNode& metadataElement, const QString& answer) {
    const DomDocument source = LoadEditorAnswer(answer);
    if (source.documentElement().attribute(QStringLiteral("edited")) == QLatin1String("false")) {
        return {};
    }
    // Everything is built before the metadatum's old content goes.
    const DomDocument xhtml = AnswerToXhtml(htmlToXhtml, source);
    const bool dropped = RemoveEmbeddedAddresses(xhtml) > 0;
    return {StoreXhtml(metadataElement, xhtml), dropped};
}

int RemoveEmbeddedAddresses(const DomDocument& xhtml) {
    static const QSet<QString> embedding{
        QStringLiteral("iframe"), QStringLiteral("frame"),  QStringLiteral("frameset"), QStringLiteral("object"),
        QStringLiteral("embed"),  QStringLiteral("applet"), QStringLiteral("video"),    QStringLiteral("audio"),
        QStringLiteral("source"), QStringLiteral("track"),  QStringLiteral("picture"),  QStringLiteral("img"),
        QStringLiteral("image"),  QStringLiteral("svg"),    QStringLiteral("script"),   QStringLiteral("link"),
        QStringLiteral("style"),  QStringLiteral("base"),   QStringLiteral("meta"),
    };
    int removed = 0;
    for (const DomNode& element : xhtml.selectNodes(QStringLiteral("//xhtml:*"))) {
        if (!embedding.contains(element.localName())) {
            continue;
        }
        const bool heldInTheText = element.localName() == QLatin1String("img") &&
                                   element.attribute(QStringLiteral("src"))
                                       .trimmed()
                                       .startsWith(QLatin1String("data:"), Qt::CaseInsensitive) &&
                                   !element.hasAttribute(QStringLiteral("srcset"));
        DomNode parent = element.parentNode();
        // An element inside one that already went goes with it.
        if (heldInTheText || parent.isNull() || !element.isSameOrDescendantOf(xhtml.documentElement())) {
            continue;
        }
        parent.removeChild(element);
        ++removed;
    }
    return removed;
}

bool StoreXhtml(const DomNode& metadataElement, const DomDocument& xhtml) {
    if (xhtml.isNull() || xhtml.documentElement().isNull()) {
        throw ETransformError(QStringLiteral("de omzetting naar XHTML gaf geen xhtml:body"));
    }
    // An editor left without text (and without a picture of its own) stores no body: an empty paragraph would pass
    // for a value. What the element held is what the modeller cleared, so it goes; an element that held nothing stays
    // untouched.
    if (XhtmlPlainText(xhtml.documentElement()).isEmpty() &&
        xhtml.documentElement().selectSingleNode(QStringLiteral(".//xhtml:img")).isNull()) {
        return ReplaceContent(metadataElement, {});
    }
    DomDocument owner = metadataElement.ownerDocument();
    const DomNode body = owner.importNode(xhtml.documentElement(), true);
    return ReplaceContent(metadataElement, {body});
}

QString XhtmlPlainText(const DomNode& metadataElement) {
    return SelectNodeTexts(metadataElement, QStringLiteral(".//text()")).join(u' ').simplified();
}

QString TXhtmlValue::Text() const {
    return XhtmlPlainText(FElement);
}

} // namespace trevolo
