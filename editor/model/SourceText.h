#pragma once

// What the XML and RDF views show: the save structure of the selected element, and the whole model in one of the
// RDF serialisations offered in the RDF page's list.

#include "XmlDom.h"

#include <QList>
#include <QString>

namespace trevolo {

// The MIM XML of the element's nearest enclosing element that has an id (the element itself when it has one), in
// save-structure form; the whole model when element is null or nothing around it has an id. Raises ETransformError
// when the Java side gave nothing.
QString XmlViewText(const DomDocument& modelDoc, const DomNode& element);

// The entries of the RDF page's list, in order: caption and format name.
struct TRdfViewFormat {
    QString Caption;
    QString Format;
};
const QList<TRdfViewFormat>& RdfViewFormats();

struct TSourceText {
    QString Text;
    QString Language; // the highlighter's grammar
};
// The highlighter's grammar for a format: XML for RDF/XML, Turtle for every other serialisation.
QString RdfViewLanguage(const QString& format);
// The model in the format ("rdf-xml", "turtle", ...), exactly as File > Export writes it; RDF/XML is highlighted as
// XML and every other serialisation with the Turtle grammar. Raises ETransformError when a step gave nothing.
TSourceText RdfViewText(const DomDocument& modelDoc, const QString& format);

inline const QString RdfViewRefusedMessage = QStringLiteral(
    "Op dit moment kan geen RDF serialisatie worden gegenereerd omdat het model nog kritische fouten bevat. Valideer "
    "het model om deze fouten te bekijken.");

} // namespace trevolo
