/*
 * Builds a synthetic MIM XML 1.2 model as text with QXmlStreamWriter, for benchmarks and tools to
 * open. GenerateModel writes the Informatiemodel header, then deals object types and enumerations
 * round-robin over the packages; each object type gets attributesPerType attribute types and, when
 * there is more than one object type, one relation to the next object type, wrapping round at the
 * end. The small helpers write the element patterns that repeat, and objectId and enumId make the
 * ids that both the defining elements and the references to them use.
 */
#include "ModelGenerator.h"

#include <QXmlStreamWriter>

namespace trevolo::bench {

namespace {

const QString Mim = QStringLiteral("http://www.geostandaarden.nl/mim/mim-core/1.2");
const QString MimRef = QStringLiteral("http://www.geostandaarden.nl/mim/mim-ref/1.0");
const QString Xhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString Xlink = QStringLiteral("http://www.w3.org/1999/xlink");

void text(QXmlStreamWriter& w, const QString& name, const QString& value) {
    w.writeTextElement(Mim, name, value);
}

// The definition is rich text: mim:definitie wraps an xhtml body holding one paragraph, and the
// two end calls close body, then definitie.
void definition(QXmlStreamWriter& w, const QString& sentence) {
    w.writeStartElement(Mim, QStringLiteral("definitie"));
    w.writeStartElement(Xhtml, QStringLiteral("body"));
    w.writeTextElement(Xhtml, QStringLiteral("p"), sentence);
    w.writeEndElement();
    w.writeEndElement();
}

// Writes wrapper, then a mim-ref element carrying an xlink href of "#" plus the id and the name as
// text: reference(w, "doel", "ObjecttypeRef", "ot-7", "Objecttype 7") gives a mim:doel around a
// mim-ref:ObjecttypeRef pointing at "#ot-7".
void reference(QXmlStreamWriter& w, const QString& wrapper, const QString& kind, const QString& id,
               const QString& name) {
    w.writeStartElement(Mim, wrapper);
    w.writeStartElement(MimRef, kind);
    w.writeAttribute(Xlink, QStringLiteral("href"), u'#' + id);
    w.writeCharacters(name);
    w.writeEndElement();
    w.writeEndElement();
}

// The id attributes and the hrefs pointing at them both come from these two functions, so a change
// here changes both sides alike.
QString objectId(int i) {
    return QStringLiteral("ot-%1").arg(i);
}
QString enumId(int i) {
    return QStringLiteral("en-%1").arg(i);
}

} // namespace

QString GenerateModel(const ModelShape& shape) {
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Declared before the root element starts, so the prefixes are declared on the root element.
    w.writeNamespace(Mim, QStringLiteral("mim"));
    w.writeNamespace(MimRef, QStringLiteral("mim-ref"));
    w.writeNamespace(QStringLiteral("http://www.geostandaarden.nl/mim/mim-ext/1.0"), QStringLiteral("mim-ext"));
    w.writeNamespace(Xhtml, QStringLiteral("xhtml"));
    w.writeNamespace(Xlink, QStringLiteral("xlink"));
    w.writeStartElement(Mim, QStringLiteral("Informatiemodel"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("model"));
    text(w, QStringLiteral("naam"), QStringLiteral("Groot model"));
    definition(w, QStringLiteral("Een gegenereerd model om mee te meten."));
    text(w, QStringLiteral("informatiemodeltype"), QStringLiteral("Logisch"));
    text(w, QStringLiteral("relatiemodelleringstype"), shape.relatiemodelleringstype);
    text(w, QStringLiteral("MIMVersie"), QStringLiteral("1.2"));
    w.writeStartElement(Mim, QStringLiteral("packages"));
    // At least one package even when shape.packages is zero or negative, so the loops below never
    // step by zero.
    const int packages = std::max(1, shape.packages);
    // Only the exact text "Relatierol leidend" switches to role-led relations; any other value
    // writes relation-led ones.
    const bool rol = shape.relatiemodelleringstype == QStringLiteral("Relatierol leidend");
    for (int p = 0; p < packages; ++p) {
        w.writeStartElement(Mim, QStringLiteral("Domein"));
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("pk-%1").arg(p));
        text(w, QStringLiteral("naam"), QStringLiteral("Domein %1").arg(p));
        definition(w, QStringLiteral("Package %1.").arg(p));
        w.writeStartElement(Mim, QStringLiteral("objecttypen"));
        // Object type o lands in package o % packages: with 25 object types and 10 packages,
        // package 0 holds 0, 10 and 20 and package 5 holds 5 and 15.
        for (int o = p; o < shape.objectTypes; o += packages) {
            w.writeStartElement(Mim, QStringLiteral("Objecttype"));
            w.writeAttribute(QStringLiteral("id"), objectId(o));
            text(w, QStringLiteral("naam"), QStringLiteral("Objecttype %1").arg(o));
            definition(w, QStringLiteral("Objecttype nummer %1 van het model.").arg(o));
            text(w, QStringLiteral("herkomst"), QStringLiteral("Meting"));
            text(w, QStringLiteral("indicatieAbstractObject"), QStringLiteral("false"));
            w.writeStartElement(Mim, QStringLiteral("attribuutsoorten"));
            for (int a = 0; a < shape.attributesPerType; ++a) {
                w.writeStartElement(Mim, QStringLiteral("Attribuutsoort"));
                w.writeAttribute(QStringLiteral("id"), QStringLiteral("at-%1-%2").arg(o).arg(a));
                text(w, QStringLiteral("naam"), QStringLiteral("attribuut %1").arg(a));
                definition(w, QStringLiteral("Attribuut %1 van objecttype %2.").arg(a).arg(o));
                // The first attribute type refers to enumeration o % enumerations (with 20
                // enumerations, object type 23 refers to en-3); the others alternate, odd a as
                // Integer and even a as CharacterString.
                if (a == 0 && shape.enumerations > 0) {
                    const int e = o % shape.enumerations;
                    reference(w, QStringLiteral("type"), QStringLiteral("DatatypeRef"), enumId(e),
                              QStringLiteral("Enumeratie %1").arg(e));
                } else {
                    w.writeStartElement(Mim, QStringLiteral("type"));
                    text(w, QStringLiteral("Datatype"),
                         a % 2 ? QStringLiteral("Integer") : QStringLiteral("CharacterString"));
                    w.writeEndElement();
                }
                text(w, QStringLiteral("kardinaliteit"), QStringLiteral("1"));
                w.writeEndElement();
            }
            w.writeEndElement(); // attribuutsoorten
            // With one object type the target (o + 1) % 1 would be the object type itself, so no
            // relation is written; with 5 object types, object type 4 points to 0.
            if (shape.objectTypes > 1) {
                const int target = (o + 1) % shape.objectTypes;
                w.writeStartElement(Mim, QStringLiteral("relatiesoorten"));
                w.writeStartElement(Mim, QStringLiteral("Relatiesoort"));
                w.writeAttribute(QStringLiteral("id"), QStringLiteral("rs-%1").arg(o));
                text(w, QStringLiteral("naam"), QStringLiteral("verwijst naar %1").arg(target));
                definition(w, QStringLiteral("Relatie van %1 naar %2.").arg(o).arg(target));
                // Relation-led models carry cardinality, direction and aggregation on the
                // Relatiesoort; role-led models put the cardinality on the Doel role further down
                // instead.
                if (!rol) {
                    text(w, QStringLiteral("kardinaliteit"), QStringLiteral("0..*"));
                    text(w, QStringLiteral("unidirectioneel"), QStringLiteral("true"));
                    text(w, QStringLiteral("aggregatietype"), QStringLiteral("Geen"));
                }
                reference(w, QStringLiteral("doel"), QStringLiteral("ObjecttypeRef"), objectId(target),
                          QStringLiteral("Objecttype %1").arg(target));
                if (rol) {
                    w.writeStartElement(Mim, QStringLiteral("relatierollen"));
                    w.writeStartElement(Mim, QStringLiteral("Doel"));
                    w.writeAttribute(QStringLiteral("id"), QStringLiteral("rd-%1").arg(o));
                    text(w, QStringLiteral("naam"), QStringLiteral("doel %1").arg(target));
                    text(w, QStringLiteral("kardinaliteit"), QStringLiteral("0..*"));
                    w.writeEndElement();
                    w.writeEndElement();
                }
                w.writeEndElement(); // Relatiesoort
                w.writeEndElement(); // relatiesoorten
            }
            w.writeEndElement(); // Objecttype
        }
        w.writeEndElement(); // objecttypen
        w.writeStartElement(Mim, QStringLiteral("datatypen"));
        // Enumerations are dealt over the packages the same way, enumeration e landing in package
        // e % packages, so each en-N a reference names is defined exactly once.
        for (int e = p; e < shape.enumerations; e += packages) {
            w.writeStartElement(Mim, QStringLiteral("Enumeratie"));
            w.writeAttribute(QStringLiteral("id"), enumId(e));
            text(w, QStringLiteral("naam"), QStringLiteral("Enumeratie %1").arg(e));
            definition(w, QStringLiteral("Waarden van enumeratie %1.").arg(e));
            w.writeStartElement(Mim, QStringLiteral("waarden"));
            // Each enumeration gets five values, wa-e-0 up to wa-e-4.
            for (int v = 0; v < 5; ++v) {
                w.writeStartElement(Mim, QStringLiteral("Waarde"));
                w.writeAttribute(QStringLiteral("id"), QStringLiteral("wa-%1-%2").arg(e).arg(v));
                text(w, QStringLiteral("naam"), QStringLiteral("waarde %1").arg(v));
                w.writeEndElement();
            }
            w.writeEndElement(); // waarden
            w.writeEndElement(); // Enumeratie
        }
        w.writeEndElement(); // datatypen
        w.writeEndElement(); // Domein
    }
    w.writeEndElement(); // packages
    w.writeEndElement(); // Informatiemodel
    w.writeEndDocument();
    return out;
}

} // namespace trevolo::bench
