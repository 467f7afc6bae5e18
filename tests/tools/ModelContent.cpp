/*
 * Turns a model document into sorted lines that compare between documents: one line per element,
 * giving its path, its text when it has no child elements, and the kind and name of what it refers
 * to when ResolveHref finds a target.
 */
#include "ModelContent.h"

#include "Helpers.h"
#include "XmlHelpers.h"

#include <QRegularExpression>

namespace trevolo::test {

QStringList ModelContent(const DomDocument& doc, bool maskUuids) {
    static const QRegularExpression uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    QStringList lines;
    for (const DomNode& element : doc.selectNodes("//*")) {
        QString path;
        for (DomNode step = element; !step.isNull() && step.nodeType() == DomNodeType::Element;
             step = step.parentNode()) {
            // The element's own name stays out of its path, because its mim:naam child shows as a
            // line of its own. Every ancestor that has a name gets it in brackets, so a child of
            // an element named Pand reads ".../kind[Pand]/child".
            const QString name = step == element ? QString() : SelectNodeText(step, "mim:naam");
            path.prepend(u'/' + step.localName() + (name.isEmpty() ? QString() : '[' + name + ']'));
        }
        QString line = path;
        if (CountChildElements(element) == 0) {
            QString text = CollapseWhitespace(element.text());
            if (maskUuids) {
                text.replace(uuid, "UUID");
            }
            line += " = " + text;
        }
        const DomNode target = ResolveHref(element);
        if (!target.isNull()) {
            line += " -> " + target.localName() + ":" + SelectNodeText(target, "mim:naam");
        }
        lines.append(line);
    }
    lines.sort();
    return lines;
}

} // namespace trevolo::test
