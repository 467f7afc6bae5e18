#include "ModelIO.h"

#include "Errors.h"
#include "Helpers.h"
#include "ModelPipeline.h"

#include <QFile>
#include <QFileInfo>

namespace trevolo {

namespace {

const QString SaveStructureKey = QStringLiteral("XSLT_TO_SAVE_STRUCTURE");
const QString MimToRdfKey = QStringLiteral("XSLT_MIM_XML_TO_RDF_XML");
const QString RdfToMimKey = QStringLiteral("XSLT_RDF_XML_TO_MIM_XML");
const QString Mim11Key = QStringLiteral("XSLT_MIM11_TO_MIM12");

const QString ConversionFailed = QStringLiteral("De conversie is mislukt; er is niets ingelezen of geschreven.");

// The Java side reports its own failures and answers with empty text; a step that gave nothing ends the road here,
// before anything is shown as a model or written as a file.
QString required(const QString& result) {
    if (result.trimmed().isEmpty()) {
        throw ETransformError(ConversionFailed);
    }
    return result;
}

QString transform(int mode, const QString& input, const QString& key, const QMap<QString, QString>* parameters,
                  const QMap<QString, QString>* externalDocs, TMessageList* messages) {
    return TransformResource(mode, input, key, parameters, externalDocs, messages, ConversionFailed);
}

QString readUtf8(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(
            QStringLiteral("Het bestand %1 kon niet worden gelezen: %2").arg(fileName, file.errorString()));
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace

QString TransformResource(int mode, const QString& input, const QString& key, const QMap<QString, QString>* parameters,
                          const QMap<QString, QString>* externalDocs, TMessageList* messages,
                          const QString& failureMessage) {
    const QString result =
        GetJavaAPI().Transform(mode, input, GetResourceText(key), parameters, externalDocs, messages, key);
    if (result.trimmed().isEmpty()) {
        throw ETransformError(failureMessage);
    }
    return result;
}

TMIMSerializationType SerializationTypeFromExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("ttl")) {
        return mtRDFTurtle;
    }
    if (suffix == QStringLiteral("rdf") || suffix == QStringLiteral("rdfs") || suffix == QStringLiteral("owl")) {
        return mtRDFXML;
    }
    if (suffix == QStringLiteral("nq")) {
        return mtRDFNQuads;
    }
    if (suffix == QStringLiteral("jsonld")) {
        return mtRDFJsonLd;
    }
    if (suffix == QStringLiteral("trig")) {
        return mtRDFTriG;
    }
    if (suffix == QStringLiteral("nt")) {
        return mtRDFNTriples;
    }
    if (suffix == QStringLiteral("trix")) {
        return mtRDFTriX;
    }
    // ".xml" and anything else: the document element decides.
    return mtXMLorRDFXML;
}

TMIMSerializationType SerializationTypeFromFilterIndex(int filterIndex, const QString& fileName) {
    switch (filterIndex) {
    case 1:
        return mtXML;
    case 2:
        return mtRDFXML;
    case 3:
        return mtRDFTurtle;
    case 4:
        return mtRDFNQuads;
    case 5:
        return mtRDFTriG;
    case 6:
        return mtRDFNTriples;
    default:
        return SerializationTypeFromExtension(fileName);
    }
}

DomDocument ReadModelFile(const QString& fileName, TMIMSerializationType& type, TMessageList* messages,
                          const std::function<bool()>& confirmMim11) {
    DomDocument doc;
    if (type == mtXMLorRDFXML) {
        doc = LoadDocumentFromFile(fileName);
        const DomNode root = doc.documentElement();
        if (root.localName() == QStringLiteral("Informatiemodel")) {
            type = mtXML;
        } else if (root.namespaceUri() == ns::Mim || root.namespaceUri() == ns::Mim11 ||
                   root.namespaceUri() == ns::MimRef || root.namespaceUri() == ns::MimExt) {
            // A piece of a MIM model (one element) is no RDF either: handing it to the RDF conversion would only
            // end in that stylesheet's error about a missing information model.
            throw EModelError(NotAMimModelMessage);
        } else {
            type = mtRDFXML;
        }
    }
    switch (type) {
    case mtXML:
        if (doc.isNull()) {
            doc = LoadDocumentFromFile(fileName);
        }
        switch (MimXmlKind(doc)) {
        case TMimXmlKind::Mim12:
            return doc;
        case TMimXmlKind::Mim11:
            if (!confirmMim11 || !confirmMim11()) {
                return {};
            }
            return LoadDocumentFromString(transform(2, fileName, Mim11Key, nullptr, nullptr, nullptr));
        case TMimXmlKind::Unknown:
            throw EModelError(NotAMimModelMessage);
        }
        break;
    case mtRDFXML:
        return LoadDocumentFromString(transform(2, fileName, RdfToMimKey, nullptr, &ExternalDocuments(), messages));
    default: {
        const QString rdfXml = required(GetJavaAPI().ConvertRDF(readUtf8(fileName), SerializationFormats().value(type),
                                                                SerializationFormats().value(mtRDFXML)));
        return LoadDocumentFromString(transform(1, rdfXml, RdfToMimKey, nullptr, &ExternalDocuments(), messages));
    }
    }
    return {};
}

QString MakeSaveStructure(const DomDocument& modelDoc, const QString& selectedElementId) {
    if (selectedElementId.isEmpty()) {
        return transform(1, modelDoc.xml(), SaveStructureKey, nullptr, nullptr, nullptr);
    }
    const QMap<QString, QString> parameters{{QStringLiteral("selected-modelelement-id"), selectedElementId}};
    return GetJavaAPI().Transform(1, modelDoc.xml(), GetResourceText(SaveStructureKey), &parameters, nullptr, nullptr,
                                  SaveStructureKey);
}

QString SerializeModel(const DomDocument& modelDoc, TMIMSerializationType type) {
    const QString mimXml = MakeSaveStructure(modelDoc);
    if (type == mtXML || type == mtXMLorRDFXML) {
        return mimXml;
    }
    const QString rdfXml = transform(1, mimXml, MimToRdfKey, nullptr, &ExternalDocuments(), nullptr);
    if (type == mtRDFXML) {
        return rdfXml;
    }
    return required(GetJavaAPI().ConvertRDFXML(rdfXml, SerializationFormats().value(type)));
}

void WriteModelFile(const DomDocument& modelDoc, const QString& fileName, TMIMSerializationType type) {
    WriteUserFile(fileName, SerializeModel(modelDoc, type));
}

} // namespace trevolo
