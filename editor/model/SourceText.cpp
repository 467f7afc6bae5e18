/*
 * Builds the texts of the XML and RDF source views. XmlViewText finds the id of the nearest
 * element that has one and gives it with the document to MakeSaveStructure. RdfViewText maps the
 * format name back to a serialisation type through SerializationFormats, and pairs
 * SerializeModel's text with the highlighter grammar that RdfViewLanguage picks.
 */
#include "SourceText.h"

#include "Constants.h"
#include "Errors.h"
#include "ModelIO.h"

namespace trevolo {

QString XmlViewText(const DomDocument& modelDoc, const DomNode& element) {
    const DomNode start = element.isNull() ? modelDoc.documentElement() : element;
    const QString id = start.selectSingleNode(QStringLiteral("ancestor-or-self::*[@id][1]/@id")).text();
    const QString text = MakeSaveStructure(modelDoc, id);
    // Text of only white space counts as nothing made, the same as an empty result.
    if (text.trimmed().isEmpty()) {
        throw ETransformError(QStringLiteral("De XML van het geselecteerde element kon niet worden gemaakt."));
    }
    return text;
}

const QList<TRdfViewFormat>& RdfViewFormats() {
    // JSON-LD and TriX are written by File > Export only.
    static const QList<TRdfViewFormat> formats{
        {QStringLiteral("RDF/XML"), QStringLiteral("rdf-xml")},
        {QStringLiteral("Turtle (TTL)"), QStringLiteral("turtle")},
        {QStringLiteral("N-Triples (NT)"), QStringLiteral("n-triples")},
        {QStringLiteral("N-Quads (NQ)"), QStringLiteral("n-quads")},
        {QStringLiteral("TriG"), QStringLiteral("trig")},
    };
    return formats;
}

QString RdfViewLanguage(const QString& format) {
    return format == SerializationFormats().value(mtRDFXML) ? QStringLiteral("xml") : QStringLiteral("turtle");
}

TSourceText RdfViewText(const DomDocument& modelDoc, const QString& format) {
    // mtXML doubles as the not-found default: a name that SerializationFormats does not hold comes
    // back as mtXML and is refused, so plain MIM XML can never be asked for here.
    const TMIMSerializationType type = SerializationFormats().key(format, mtXML);
    if (type == mtXML) {
        throw ETransformError(QStringLiteral("Onbekend RDF formaat: %1").arg(format));
    }
    return {SerializeModel(modelDoc, type), RdfViewLanguage(format)};
}

} // namespace trevolo
