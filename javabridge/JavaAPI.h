#pragma once

// The only door from the rest of the program to the Java side: XSLT 3.0, RDF conversion, PlantUML rendering,
// the Java regular-expression check and XSD validation. Every operation reports its own failure in an error dialog,
// in Dutch, and returns an empty result, so callers never see an exception from the Java side; inside a
// TRaiseJavaFailures it raises that message instead.

#include "JavaAPI_jar.h"

#include <QList>
#include <QMap>
#include <QString>

namespace trevolo {

// The conversion messages of a transformation, as the conversion report reads them.
using TMessageList = QList<Inl_quorvant_saxon_Message>;

class TJavaAPI {
public:
    // Prepares the process for the virtual machine (runtime, class path); the machine itself starts at first use.
    TJavaAPI();
    ~TJavaAPI();
    TJavaAPI(const TJavaAPI&) = delete;
    TJavaAPI& operator=(const TJavaAPI&) = delete;

    // mode 1: xml is the document text; 2: the path of its file. A null map goes to Java as null, an empty one as
    // an empty map. The run's messages are appended to messages when it is given.
    QString Transform(int mode, const QString& xml, const QString& xsl, const QMap<QString, QString>* parameters,
                      const QMap<QString, QString>* externalDocs, TMessageList* messages, const QString& xslCacheKey);
    QString ConvertRDFXML(const QString& xml, const QString& format);
    QString ConvertRDF(const QString& fromRDF, const QString& fromFormat, const QString& toFormat);
    // As ConvertRDF, for the bytes of a file as they were read: the parser of an XML format takes the encoding from
    // the bytes (byte-order mark, XML declaration), as it would from the file.
    QString ConvertRDFBytes(const QByteArray& data, const QString& fromFormat, const QString& toFormat);
    QString ConvertPUMLToSVG(const QString& pUml);
    // ConvertPUMLToSVG in steps, so that the calling thread's event loop keeps turning while PlantUML draws: the
    // drawing runs on a thread of the Java side, while every call here stays on the calling thread. Null when the
    // drawing could not start (reported in the dialog).
    Inl_quorvant_plantuml_PlantUMLAPI StartPUMLToSVG(const QString& pUml);
    // Whether the drawing is done; a failure to ask counts as done, so that TakeDrawnSVG reports what went wrong.
    bool IsPUMLDrawn(const Inl_quorvant_plantuml_PlantUMLAPI& drawing);
    // The SVG that the drawing made, waiting for it when it is not done yet; empty after a failure, which has been
    // reported in the dialog.
    QString TakeDrawnSVG(const Inl_quorvant_plantuml_PlantUMLAPI& drawing);
    // Drops a drawing: it is never delivered.
    void CancelDrawing(const Inl_quorvant_plantuml_PlantUMLAPI& drawing);
    // format "SVG" or "PNG", written through WriteUserFile; a failure is reported in the dialog only.
    void ExportPUMLToFile(const QString& pUml, const QString& filePath, const QString& format);
    // The picture's bytes in format "SVG" or "PNG", for a caller that writes the file itself; empty after a failure,
    // which has been reported in the dialog.
    QByteArray RenderPUML(const QString& pUml, const QString& format);
    // Empty for a valid Java regular expression, else the description of its syntax error.
    QString GetRegExSyntaxError(const QString& regEx);
    // The findings of validating xml against the schema at xsdPath, one a line as "level line:column message";
    // empty when there are none.
    QString ValidateXML(const QString& xml, const QString& xsdPath);
};

// A failed operation of the Java side, with the one message that tells the user why.
TREVOLO_ERROR_CLASS(EJavaFailure, ETrevoloError)

// While one exists, a failed operation raises EJavaFailure with the message it would otherwise show in its dialog
// before it answers empty. A road of the program (open, save, export, validation, the views) runs its Java steps
// inside one: it stops at the step that failed and the user reads why once, where the empty answer would have been
// taken for input by the next step and have given a second, false message about it (an empty document, an empty
// conversion, a model without findings).
class TRaiseJavaFailures {
public:
    TRaiseJavaFailures();
    ~TRaiseJavaFailures();
    TRaiseJavaFailures(const TRaiseJavaFailures&) = delete;
    TRaiseJavaFailures& operator=(const TRaiseJavaFailures&) = delete;
};

// The one TJavaAPI of the process, made on the first call.
TJavaAPI& GetJavaAPI();

// A Java HashMap of the entries as Java strings that keep every UTF-16 code unit; nullptr for no map, so that
// Java sees null for a missing map and an empty map for an empty one.
Ijava_util_HashMap JavaStringMap(const QMap<QString, QString>* map);

// The one Dutch sentence for a failure of the Java side that a modeller can act on (a refused or unreadable model
// file, with its line where known, a diagram the renderer could not draw, memory that ran out), from the throwable's
// text "ClassName: message"; empty for any other failure.
QString KnownJavaFailure(const QString& throwableText);

// The class-path option for the files directly in folder, joined with ":"; the bare option when there are none.
QString JavaClassPathOption(const QString& folder);

} // namespace trevolo
