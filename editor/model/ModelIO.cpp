#include "ModelIO.h"

#include "Errors.h"
#include "Helpers.h"
#include "ModelPipeline.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <new>

namespace trevolo {

namespace {

const QString SaveStructureKey = QStringLiteral("XSLT_TO_SAVE_STRUCTURE");
const QString MimToRdfKey = QStringLiteral("XSLT_MIM_XML_TO_RDF_XML");
const QString RdfToMimKey = QStringLiteral("XSLT_RDF_XML_TO_MIM_XML");
const QString Mim11Key = QStringLiteral("XSLT_MIM11_TO_MIM12");

const QString ConversionFailed = QStringLiteral("De conversie is mislukt; er is niets ingelezen of geschreven.");

// A step on the Java side that failed has raised its own message; one that ran but gave nothing ends the road here,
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

// The line (from 1) of the first byte that is not part of valid UTF-8, or 0 when all of it is valid.
qsizetype invalidUtf8Line(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype line = 1;
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            line += c == '\n';
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the second byte, which excludes overlong forms,
        // surrogates and code points above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return line;
        }
        if (i + length > size || data[i + 1] < low || data[i + 1] > high) {
            return line;
        }
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF) {
                return line;
            }
        }
        i += length;
    }
    return 0;
}

// A file that starts with its byte-order mark twice over (a tool wrote one before the one that was there) is read
// with one: the mark is invisible in an editor, so the modeller could neither see nor mend why it was refused, and
// every road (MIM XML, RDF/XML, TriX, the text formats) reads it alike.
QByteArray withOneByteOrderMark(QByteArray bytes) {
    for (const QByteArray& mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE", 2), QByteArray("\xFE\xFF", 2)}) {
        if (bytes.startsWith(mark)) {
            qsizetype extra = 0;
            while (bytes.mid((extra + 1) * mark.size(), mark.size()) == mark) {
                ++extra;
            }
            bytes.remove(0, extra * mark.size());
            break;
        }
    }
    return bytes;
}

// A file with nothing in it, or that is no text at all, is told so in those words on every road, before a parser
// answers in its own ("Premature end of file", "Could not parse JSONLD", "Content is not allowed in prolog"). No text
// holds a NUL character; UTF-16 (with its mark, or an XML file starting "<" without one) is read as such, and UTF-32
// is left to the parsers.
void requireText(const QString& fileName, const QByteArray& bytes) {
    static const QByteArray utf32[] = {QByteArray("\x00\x00\xFE\xFF", 4), QByteArray("\xFF\xFE\x00\x00", 4)};
    if (bytes.startsWith(utf32[0]) || bytes.startsWith(utf32[1]) || bytes.startsWith(QByteArray("<\x00", 2)) ||
        bytes.startsWith(QByteArray("\x00<", 2))) {
        return;
    }
    bool empty = true;
    bool binary = false;
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (utf16le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decode(bytes.mid(2));
        empty = text.trimmed().isEmpty();
        binary = text.contains(QChar(0));
    } else {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        empty = body.trimmed().isEmpty();
        binary = body.contains('\0');
    }
    if (empty) {
        throw EModelError(QStringLiteral("Het bestand %1 is leeg: er staat geen model in.").arg(fileName));
    }
    if (binary) {
        throw EModelError(QStringLiteral("Het bestand %1 is geen tekst (het bevat binaire gegevens) en dus geen model.")
                              .arg(fileName));
    }
}

// The RDF formats other than RDF/XML and TriX are UTF-8 by definition; bytes that are not are refused, as the XML
// parser refuses them, rather than decoded into replacement characters.
QString utf8Text(const QString& fileName, const QByteArray& bytes) {
    if (const qsizetype line = invalidUtf8Line(bytes)) {
        throw EInOutError(QStringLiteral("Het bestand %1 kon niet worden gelezen: regel %2 bevat tekens die geen "
                                         "UTF-8 zijn (het bestand moet als UTF-8 zijn opgeslagen).")
                              .arg(fileName)
                              .arg(line));
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

// The formats whose readers refuse a byte-order mark (JSON forbids one); every other file keeps it.
bool writtenWithByteOrderMark(TMIMSerializationType type) {
    switch (type) {
    case mtRDFTurtle:
    case mtRDFTriG:
    case mtRDFNTriples:
    case mtRDFNQuads:
    case mtRDFJsonLd:
        return false;
    default:
        return true;
    }
}

const QString NotWritableAsRdf = QStringLiteral("Het model kan niet als RDF worden geschreven: ");

// The nearest element at or above the node that the editor shows with a title of this node type.
DomNode nearest(const DomNode& node, const QString& nodeType) {
    for (DomNode step = node; !step.isNull() && step.nodeType() == DomNodeType::Element; step = step.parentNode()) {
        if (GetEditorAttribute(step, QStringLiteral("nodeType")) == nodeType) {
            return step;
        }
    }
    return {};
}

// A model element as the modeller knows it: its kind (the title the editor shows) and its name.
QString kindAndName(const DomNode& element) {
    const QString kind = GetEditorAttribute(element, QStringLiteral("title")).toLower();
    const QString name = SelectNodeText(element, QStringLiteral("mim:naam"));
    return name.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, name);
}

// What RDF cannot express, told before the conversion starts with the element to mend, its kind and name, and its
// place as the validation list gives it: the stylesheet would stop on it with ids the modeller never sees, or write
// an IRI made of nothing that no reader accepts.
void requireWritableAsRdf(const DomDocument& modelDoc) {
    // A datatype name becomes part of a URI; one with white space in it would make RDF that no reader accepts.
    static const QRegularExpression unusable(QStringLiteral("[\\s<>\"{}|^`\\\\]"));
    for (const DomNode& datatype : modelDoc.selectNodes(QStringLiteral("//mim:Datatype"))) {
        const QString name = CollapseWhitespace(datatype.text());
        if (name.contains(unusable)) {
            throw EModelError(NotWritableAsRdf + QStringLiteral("de datatypenaam \"%1\" bij %2 bevat een spatie of een "
                                                                "ander teken dat niet in een URI past.")
                                                     .arg(name, GetElementLocation(datatype.parentNode())));
        }
    }
    for (const DomNode& supertype : modelDoc.selectNodes(QStringLiteral(
             "(//mim:GeneralisatieObjecttypen | //mim:GeneralisatieGegevensgroeptypen | //mim:GeneralisatieDatatypen)"
             "/mim:supertype[not(mim:Datatype | mim-ref:*)]"))) {
        throw EModelError(NotWritableAsRdf + QStringLiteral("de generalisatie van %1 heeft geen supertype (%2).")
                                                 .arg(kindAndName(nearest(supertype.parentNode().parentNode(),
                                                                          QStringLiteral("modelelement"))),
                                                      GetElementLocation(supertype)));
    }
    IdCache ids;
    CollectIds(modelDoc.documentElement(), ids);
    for (const DomNode& reference : modelDoc.selectNodes(QStringLiteral("//*[@xlink:href]"))) {
        if (!ResolveHref(reference, &ids).isNull()) {
            continue;
        }
        const DomNode metadata = nearest(reference, QStringLiteral("metadata"));
        const DomNode place = metadata.isNull() ? reference.parentNode() : metadata;
        const QString text = CollapseWhitespace(reference.text());
        throw EModelError(NotWritableAsRdf + QStringLiteral("de verwijzing %1in %2 van %3 wijst naar geen element van "
                                                            "het model (%4).")
                                                 .arg(text.isEmpty() ? QString() : u'"' + text + QStringLiteral("\" "),
                                                      GetEditorAttribute(place, QStringLiteral("title")),
                                                      kindAndName(nearest(place, QStringLiteral("modelelement"))),
                                                      GetElementLocation(place)));
    }
}

// A character that XML cannot hold (which the editors never take in, but an add-in or an older build might have put in
// a value) is told before anything is converted: the save structure's parser would name only a line of a file the
// modeller never sees. The message names the metadatum as the grid shows it and its model element as the tree does,
// both without the character itself.
void requireXmlCharacters(const DomDocument& modelDoc) {
    char32_t character = 0;
    const DomNode found = FindNonXmlCharacter(modelDoc, character);
    if (found.isNull()) {
        return;
    }
    const DomNode holder = found.parentNode();
    const DomNode metadata = nearest(holder, QStringLiteral("metadata"));
    DomNode element = nearest(metadata.isNull() ? holder : metadata, QStringLiteral("modelelement"));
    if (element.isNull()) {
        element = modelDoc.documentElement();
    }
    const QString where = metadata.isNull()
                              ? kindAndName(element)
                              : QStringLiteral("%1 van %2")
                                    .arg(GetEditorAttribute(metadata, QStringLiteral("title")), kindAndName(element));
    QString message =
        QStringLiteral("Het model kan niet worden geschreven: %1 bevat het teken U+%2, dat een model niet "
                       "kan bevatten (%3).")
            .arg(where, QStringLiteral("%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper(),
                 GetElementLocation(metadata.isNull() ? element : metadata));
    if (!metadata.isNull()) {
        // Every editor writes a value anew, and without such characters, when it is changed.
        message += QStringLiteral(" Wijzig die waarde; bij het wijzigen valt het teken weg.");
    }
    throw EModelError(XmlCharactersOnly(message));
}

} // namespace

QString TransformResource(int mode, const QString& input, const QString& key, const QMap<QString, QString>* parameters,
                          const QMap<QString, QString>* externalDocs, TMessageList* messages,
                          const QString& failureMessage) {
    const TRaiseJavaFailures javaFailuresRaised;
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

namespace {

bool isMimNamespace(const QString& uri) {
    return uri == ns::Mim || uri == ns::Mim11 || uri == ns::MimRef || uri == ns::MimExt;
}

// A file whose document element is an element of a MIM model other than the information model: a piece of a model.
// Only the start of the file's bytes is read.
bool isPieceOfAModel(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            return isMimNamespace(reader.namespaceUri().toString()) &&
                   reader.name() != QStringLiteral("Informatiemodel");
        }
    }
    return false;
}

DomDocument readModelFile(const QString& fileName, TMIMSerializationType& type, TMessageList* messages,
                          const std::function<bool()>& confirmMim11) {
    // The path is opened once, and what was checked there (a regular file within the size limit) is what every step
    // below reads: these bytes. Opening the path a second time, on the Java side, could meet another file (a FIFO
    // that blocks) put there in between.
    const QByteArray bytes = withOneByteOrderMark(ReadUserFile(fileName));
    requireText(fileName, bytes);
    // A file the Java side refuses, or a Java side that fails, is told once and ends the open.
    const TRaiseJavaFailures javaFailuresRaised;
    DomDocument doc;
    if (type == mtXMLorRDFXML) {
        doc = LoadDocumentFromBytes(bytes, fileName);
        const DomNode root = doc.documentElement();
        if (root.localName() == QStringLiteral("Informatiemodel")) {
            type = mtXML;
        } else if (isMimNamespace(root.namespaceUri())) {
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
            doc = LoadDocumentFromBytes(bytes, fileName);
        }
        switch (MimXmlKind(doc)) {
        case TMimXmlKind::Mim12:
            return doc;
        case TMimXmlKind::Mim11:
            if (!confirmMim11 || !confirmMim11()) {
                return {};
            }
            // The conversion reads the document as parsed here, not the file again.
            return LoadDocumentFromString(transform(1, doc.xml(), Mim11Key, nullptr, nullptr, nullptr));
        case TMimXmlKind::Unknown:
            throw EModelError(NotAMimModelMessage);
        }
        break;
    case mtRDFXML:
        // Chosen as RDF/XML all the same, a piece of a model is no model, and is told so as under any other entry.
        if (isPieceOfAModel(bytes)) {
            throw EModelError(NotAMimModelMessage);
        }
        [[fallthrough]];
    case mtRDFTriX: {
        // Read as a graph first, as every other syntax is: RDF/XML has many legal forms of one graph (typed nodes,
        // nested descriptions, one description per triple), and the stylesheet reads the one form that the RDF
        // library writes. The XML parser takes the encoding from the bytes themselves (UTF-16 included).
        const QString rdfXml = required(GetJavaAPI().ConvertRDFBytes(bytes, SerializationFormats().value(type),
                                                                     SerializationFormats().value(mtRDFXML)));
        return LoadDocumentFromString(transform(1, rdfXml, RdfToMimKey, nullptr, &ExternalDocuments(), messages));
    }
    default: {
        const QString rdfXml = required(GetJavaAPI().ConvertRDF(
            utf8Text(fileName, bytes), SerializationFormats().value(type), SerializationFormats().value(mtRDFXML)));
        return LoadDocumentFromString(transform(1, rdfXml, RdfToMimKey, nullptr, &ExternalDocuments(), messages));
    }
    }
    return {};
}

} // namespace

DomDocument ReadModelFile(const QString& fileName, TMIMSerializationType& type, TMessageList* messages,
                          const std::function<bool()>& confirmMim11) {
    try {
        return readModelFile(fileName, type, messages, confirmMim11);
    } catch (const std::bad_alloc&) {
        // A file within the size limit can still hold more than the memory left: the program goes on without it.
        throw EInOutError(QStringLiteral("Er is niet genoeg geheugen om het bestand %1 te openen.").arg(fileName));
    }
}

TModelDocumentFile::TModelDocumentFile(const DomDocument& modelDoc)
    : FFile(TemporaryFileTemplate(TTemporaryFileKind::ModelCopy)) {
    requireXmlCharacters(modelDoc);
    if (!FFile.open()) {
        // A file that could not be made has no name: the folder is what the user can mend.
        throw EInOutError(
            TemporaryFileFailure(QStringLiteral("Het model kon niet worden weggeschreven"), FFile.errorString()));
    }
    FRunFile.emplace(FFile.fileName());
    bool written = true;
    modelDoc.writeXml([&](const char* data, int size) { written = written && FFile.write(data, size) == size; });
    if (!written || !FFile.flush()) {
        throw EInOutError(QStringLiteral("Het model kon niet worden weggeschreven naar %1: %2")
                              .arg(FFile.fileName(), DutchSystemReason(FFile.errorString())));
    }
}

QString MakeSaveStructure(const DomDocument& modelDoc, const QString& selectedElementId) {
    const TModelDocumentFile file(modelDoc);
    if (selectedElementId.isEmpty()) {
        return transform(2, file.FileName(), SaveStructureKey, nullptr, nullptr, nullptr);
    }
    const QMap<QString, QString> parameters{{QStringLiteral("selected-modelelement-id"), selectedElementId}};
    const TRaiseJavaFailures javaFailuresRaised;
    return GetJavaAPI().Transform(2, file.FileName(), GetResourceText(SaveStructureKey), &parameters, nullptr, nullptr,
                                  SaveStructureKey);
}

QString SerializeModel(const DomDocument& modelDoc, TMIMSerializationType type) {
    if (type != mtXML && type != mtXMLorRDFXML) {
        // A reference holding such a character resolves to nothing, and would be told as that.
        requireXmlCharacters(modelDoc);
        requireWritableAsRdf(modelDoc);
    }
    const QString mimXml = MakeSaveStructure(modelDoc);
    if (type == mtXML || type == mtXMLorRDFXML) {
        return mimXml;
    }
    const QString rdfXml = transform(1, mimXml, MimToRdfKey, nullptr, &ExternalDocuments(), nullptr);
    if (type == mtRDFXML) {
        return rdfXml;
    }
    const TRaiseJavaFailures javaFailuresRaised;
    return required(GetJavaAPI().ConvertRDFXML(rdfXml, SerializationFormats().value(type)));
}

void WriteModelFile(const DomDocument& modelDoc, const QString& fileName, TMIMSerializationType type) {
    WriteUserFile(fileName, SerializeModel(modelDoc, type), writtenWithByteOrderMark(type));
}

} // namespace trevolo
