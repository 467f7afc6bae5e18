/*
 * Computes the model decisions that need no window: a SHA-256 change hash, the ordered questions
 * asked before a close, the export and save-as dialog settings, the normalised export file name,
 * and a temporary file holding the new-model template. The functions share no state and can be
 * called in any order. The template file's lifetime is tied to its object.
 */
#include "ModelLifecycle.h"

#include "Errors.h"
#include "Helpers.h"
#include "ModelIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace trevolo {

// A null document hashes to an empty array, so it never equals the 32-byte hash of a real
// document.
QByteArray DocumentHash(const DomDocument& doc) {
    if (doc.isNull()) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The serialised text is streamed chunk by chunk into the hash, so the whole text is never
    // held at once.
    doc.writeXml([&hash](const char* data, int size) { hash.addData(QByteArrayView(data, size)); });
    return hash.result();
}

// A critical finding suppresses the non-critical question. For example, (true, true, true) yields
// two entries: the critical warning, then the unsaved-changes confirmation.
QList<TQuestion> CloseQuestions(bool critical, bool nonCritical, bool changed) {
    QList<TQuestion> questions;
    if (critical) {
        questions.append({true, CloseCriticalQuestion});
    } else if (nonCritical) {
        questions.append({true, CloseNonCriticalQuestion});
    }
    if (changed) {
        questions.append({false, CloseUnsavedQuestion});
    }
    return questions;
}

const QStringList& ExportDefaultExtensions() {
    // Kept in the order of the export dialog's six entries; entry n uses index n-1.
    static const QStringList extensions{"xml", "rdf", "ttl", "nq", "trig", "nt"};
    return extensions;
}

TSaveAsFilter SaveAsFilter(TMIMSerializationType type) {
    switch (type) {
    case mtXML:
        return {QStringLiteral("MIM XML (*.xml)|*.XML"), QStringLiteral("xml")};
    case mtRDFXML:
        return {QStringLiteral("MIM RDF/XML (*.rdf)|*.RDF;*.RDFS;*.XML"), QStringLiteral("rdf")};
    case mtRDFTurtle:
        return {QStringLiteral("MIM RDF/Turtle (*.ttl)|*.TTL"), QStringLiteral("ttl")};
    case mtRDFNTriples:
        return {QStringLiteral("MIM RDF/N-Triples (*.nt)|*.NT"), QStringLiteral("nt")};
    case mtRDFJsonLd:
        return {QStringLiteral("MIM RDF/JSON-LD (*.jsonld)|*.JSONLD"), QStringLiteral("jsonld")};
    case mtRDFNQuads:
        return {QStringLiteral("MIM RDF/N-Quads (*.nq)|*.NQ"), QStringLiteral("nq")};
    case mtRDFTriG:
        return {QStringLiteral("MIM RDF/TriG (*.trig)|*.TRIG"), QStringLiteral("trig")};
    case mtRDFTriX:
        return {QStringLiteral("MIM RDF/TriX (*.trix)|*.TRIX"), QStringLiteral("trix")};
    case mtXMLorRDFXML:
        break;
    }
    // Reached by mtXMLorRDFXML and by any value the switch does not list.
    return {QStringLiteral("MIM modellen (*.xml)|*.xml"), QStringLiteral("xml")};
}

// Only the part after the last dot of the file name is lowered. For example, "map/Model.v2.TTL"
// becomes "map/Model.v2.ttl", and a name without a dot is returned unchanged.
QString ExportFileName(const QString& chosen) {
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        return chosen;
    }
    // The folder part is cut from the end of the original string so the folder keeps the case
    // exactly as typed.
    const QString folderPart = chosen.left(chosen.size() - name.size());
    return folderPart + name.left(dot) + name.mid(dot).toLower();
}

TNewModelTemplateFile::TNewModelTemplateFile()
    : FFile(std::make_unique<QTemporaryFile>(
          QDir(TemporaryFolder()).filePath(QStringLiteral("new-model-template-XXXXXX.xml")))) {
    // The resource is read before the file is opened.
    const QString text = GetResourceText(QStringLiteral("XML_NEW_MODEL_TEMPLATE"));
    if (!FFile->open()) {
        throw EInOutError(TemporaryFileFailure(
            QStringLiteral("Het tijdelijke bestand voor het nieuwe model kon niet worden aangemaakt"),
            FFile->errorString()));
    }
    // The three bytes are the UTF-8 byte-order mark.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // A short write and a failed flush are both treated as failures.
    if (FFile->write(bytes) != bytes.size() || !FFile->flush()) {
        throw EInOutError(QStringLiteral("Het tijdelijke bestand voor het nieuwe model kon niet worden geschreven: %1")
                              .arg(DutchSystemReason(FFile->errorString())));
    }
    // Closing keeps the file on disk; QTemporaryFile removes it when FFile is destroyed.
    FFile->close();
}

// Defined here rather than in the header because unique_ptr needs the complete QTemporaryFile type
// to delete it.
TNewModelTemplateFile::~TNewModelTemplateFile() = default;

QString TNewModelTemplateFile::FileName() const {
    return FFile->fileName();
}

} // namespace trevolo
