#pragma once

// What the tests of the rich-text dialog share: waiting for the browser, running the page's script, the user's edit
// through Quill, and XHTML compared by what it means.

#include "Constants.h"
#include "GuiTestSupport.h"
#include "MetadataValue.h"
#include "XhtmlEditForm.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>

namespace trevolo::test {

inline QVariant script(const TXhtmlEditDialog& dialog, const QString& text) {
    return RunScript(dialog.Browser(), text);
}

// What the user does in the page, through its Quill instance: a word typed at the end, made bold, and a list item.
inline const QString TypeBoldAndList =
    QStringLiteral("(function () {"
                   "  let at = quill.getLength() - 1;"
                   "  quill.insertText(at, '\\nNieuwe zin met vet woord.', 'user');"
                   "  const bold = quill.getText().lastIndexOf('vet');"
                   "  quill.formatText(bold, 3, 'bold', true, 'user');"
                   "  at = quill.getLength() - 1;"
                   "  quill.insertText(at, '\\nEerste punt', 'user');"
                   "  quill.formatLine(quill.getLength() - 2, 1, 'list', 'bullet', 'user');"
                   "  return quill.getSemanticHTML();"
                   "})()");

// XHTML as it reads: elements with their attributes, and the text with its white space collapsed, where white space
// next to a block (paragraph, list, item, line break) means nothing.
inline QString Meaning(const DomNode& node) {
    QString text;
    std::function<void(const DomNode&)> walk = [&](const DomNode& n) {
        if (n.isElement()) {
            QStringList attributes;
            for (const DomNode& a : n.attributes()) {
                // The editor opens every link in a new, separate window, and says so in two attributes of its own.
                if (n.localName() == QLatin1String("a") &&
                    (a.localName() == QLatin1String("target") || a.localName() == QLatin1String("rel"))) {
                    continue;
                }
                attributes.append(a.localName() + QStringLiteral("=") + a.text());
            }
            attributes.sort();
            text += u'<' + n.localName() + (attributes.isEmpty() ? QString() : u' ' + attributes.join(u' ')) + u'>';
            for (const DomNode& child : n.childNodes()) {
                walk(child);
            }
            text += QStringLiteral("</") + n.localName() + u'>';
        } else if (n.nodeType() == DomNodeType::Text) {
            text += n.text();
        }
    };
    walk(node);
    text = text.simplified();
    static const QRegularExpression aroundBlocks(QStringLiteral("\\s*(</?(?:body|p|ul|ol|li|br)(?: [^>]*)?>)\\s*"));
    return text.replace(aroundBlocks, QStringLiteral("\\1"));
}

inline QString BodyMeaning(const DomNode& metadataElement) {
    return Meaning(metadataElement.selectSingleNode(QStringLiteral("xhtml:body")));
}

// Makes the XHTML the only content of the element.
inline void SetXhtml(const DomNode& element, const QString& bodyContent) {
    const DomDocument fragment = LoadDocumentFromString(
        QStringLiteral("<xhtml:body xmlns:xhtml=\"%1\">%2</xhtml:body>").arg(ns::Xhtml, bodyContent));
    DomDocument owner = element.ownerDocument();
    ReplaceContent(element, {owner.importNode(fragment.documentElement(), true)});
}

// Runs the step the moment the next rich-text dialog is shown, before its page has loaded; once.
inline void WhenEditorShown(std::function<void(TXhtmlEditDialog&)> step) {
    class Watcher : public QObject {
    public:
        explicit Watcher(std::function<void(TXhtmlEditDialog&)> step) : FStep(std::move(step)) {
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                if (auto* dialog = qobject_cast<TXhtmlEditDialog*>(watched)) {
                    qApp->removeEventFilter(this);
                    FStep(*dialog);
                    deleteLater();
                }
            }
            return false;
        }

    private:
        std::function<void(TXhtmlEditDialog&)> FStep;
    };
    new Watcher(std::move(step));
}

inline const QString RichFixture = QStringLiteral(
    "<xhtml:p>Een <xhtml:strong>fiets</xhtml:strong> <xhtml:em>met</xhtml:em> trappers.</xhtml:p>"
    "<xhtml:ul><xhtml:li>wiel</xhtml:li><xhtml:li>stuur</xhtml:li></xhtml:ul>"
    "<xhtml:p>Zie <xhtml:a href=\"https://example.org/fiets?a=1&amp;b=2\">de norm</xhtml:a> &amp; meer.</xhtml:p>");

} // namespace trevolo::test
