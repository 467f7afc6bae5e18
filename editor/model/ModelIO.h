#pragma once

// Reading a model file into MIM XML 1.2 and writing the model in a serialisation: the one road that File > Open,
// File > Save, File > Export, the views and the test tool share. MIM 1.1 and RDF go through the Java side.

#include "Constants.h"
#include "JavaAPI.h"
#include "TemporaryFiles.h"
#include "XmlHelpers.h"

#include <QTemporaryFile>

#include <functional>
#include <optional>

namespace trevolo {

// By the extension, case-insensitively; ".xml" and unknown extensions leave it to the document element.
TMIMSerializationType SerializationTypeFromExtension(const QString& fileName);
// By the entry of the open or export dialog (1 to 7); entry 7, "MIM modellen", goes by the extension.
TMIMSerializationType SerializationTypeFromFilterIndex(int filterIndex, const QString& fileName);

inline const QString ConvertMim11Question = QStringLiteral(
    "Het bestand dat je probeert te openen bevat een MIM versie 1.1.x model. De Trevolo kan alleen werken met MIM "
    "versie 1.2 modellen. Wil je het model converteren naar MIM versie 1.2?");

// Reads a model file as MIM XML 1.2. `type` is the serialisation chosen (mtXMLorRDFXML lets the document element
// decide: Informatiemodel is MIM XML, any other element of a MIM namespace is no model, anything else RDF/XML) and
// becomes the model's own. The conversion messages of an RDF import are appended to `messages`.
// A MIM 1.1 file is converted only when `confirmMim11` answers true; otherwise the result is a null document.
// Raises the loading errors, EModelError for a file that is not a model, EJavaFailure when a step on the Java side
// failed, ETransformError when a conversion gave nothing, EInOutError when memory runs out.
DomDocument ReadModelFile(const QString& fileName, TMIMSerializationType& type, TMessageList* messages,
                          const std::function<bool()>& confirmMim11);

// Runs the embedded XSLT 3.0 stylesheet `key` on the Java side (mode 1: input is the text, 2: a file path). A failure
// there raises EJavaFailure with its one message; a run that gave nothing raises ETransformError with failureMessage,
// so no empty result goes further.
QString TransformResource(int mode, const QString& input, const QString& key, const QMap<QString, QString>* parameters,
                          const QMap<QString, QString>* externalDocs, TMessageList* messages,
                          const QString& failureMessage);

// The model document (edit structure) as text in MIM XML or an RDF serialisation. Raises EJavaFailure when a step on
// the Java side failed and ETransformError when one gave nothing, so that nothing empty is ever written; EModelError
// naming the metadatum and its element when a value holds a character that XML cannot hold; and, for RDF, EModelError
// naming the element of what RDF cannot express: a datatype name that can't be part of a URI, a generalisation without
// supertype, a reference whose target is not in the model.
QString SerializeModel(const DomDocument& modelDoc, TMIMSerializationType type);
// The model document written by libxml2 piece by piece into a temporary file of its own, for the Java side to read
// (mode 2); removed with the object, and by an end of the process that does not wait for the object (the file is a
// whole copy of the model). As text it would be held three times at once (libxml2's output, the UTF-16 string, the
// Java string) and copied through JNI: for a large model that was most of a save's memory.
// Every road that hands the model to the Java side (save, export, validation, the views) makes one of these.
class TModelDocumentFile {
public:
    // Raises EInOutError when the file can't be written, and, before anything is written, EModelError naming the
    // metadatum and its model element when a value holds a character that XML cannot hold: the Java side's parser
    // would refuse the file with a line of it that the modeller never sees.
    explicit TModelDocumentFile(const DomDocument& modelDoc);
    QString FileName() const { return FFile.fileName(); }

private:
    // Declared first, so that the file is removed before its name is forgotten.
    std::optional<TRunTemporaryFile> FRunFile;
    QTemporaryFile FFile;
};

// The save structure, for the whole model or one element ("selected-modelelement-id"). Raises EJavaFailure when the
// Java side failed, and EModelError as TModelDocumentFile does.
QString MakeSaveStructure(const DomDocument& modelDoc, const QString& selectedElementId = QString());

// SerializeModel written to the file through WriteUserFile: UTF-8 with a byte-order mark, except Turtle, TriG,
// N-Triples, N-Quads and JSON-LD, whose readers refuse one.
void WriteModelFile(const DomDocument& modelDoc, const QString& fileName, TMIMSerializationType type);

} // namespace trevolo
