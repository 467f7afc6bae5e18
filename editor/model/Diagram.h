#pragma once

// The UML class diagram of a model as PlantUML text, the page the UML view shows it in, the links in it, and its
// export: what the UML view shows and writes.

#include "Dialogs.h"
#include "JavaAPI_jar.h"
#include "XmlDom.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace trevolo {

// The diagram of the whole model, or of the package with packageId (highlighting selectedElementId); empty ids are
// left out. Raises ETransformError when a step gave nothing.
QString MakeDiagram(const DomDocument& modelDoc, const QString& packageId = QString(),
                    const QString& selectedElementId = QString());
// The diagram of the checked elements only (the preprocessing stylesheet reduces the model first).
QString MakeCheckedDiagram(const DomDocument& modelDoc, const QStringList& checkedIds);

// The UML view's scopes, in the order of its list.
enum class TDiagramScope { PackageOfSelection = 0, CheckedElements = 1 };
inline const QStringList DiagramScopeCaptions{QStringLiteral("Package van geselecteerd element"),
                                              QStringLiteral("Aangevinkte elementen")};
// The ids the diagram of a selection is made with: the outermost package around the element, and the box that is
// or encloses it (to highlight). Both empty when the element lies in no package or is null.
struct TDiagramSelection {
    QString PackageId;
    QString SelectedElementId;
};
TDiagramSelection DiagramSelectionOf(const DomNode& element);
// The diagram for a scope: the package of `selected` (the whole model when it lies in no package), or the checked
// elements. Raises ETransformError when a step gave nothing.
QString MakeScopeDiagram(const DomDocument& modelDoc, TDiagramScope scope, const DomNode& selected,
                         const DomNodeList& checked);

// Draws a diagram's text as SVG while the event loop of the thread that made it keeps turning: PlantUML takes seconds
// over a large model, and the window must answer meanwhile. The Java side draws on a thread of its own; this object
// asks it every few milliseconds whether it is done, so that every call into Java stays on this object's thread (the
// UI thread, where the virtual machine was made). Only the text goes to the drawing, never the model.
class TDiagramDrawing : public QObject {
    Q_OBJECT
public:
    explicit TDiagramDrawing(QObject* parent = nullptr);
    ~TDiagramDrawing() override;

    // Starts drawing `puml`; a drawing still under way is dropped and never delivered.
    void Start(const QString& puml);
    // Drops the drawing under way, if any.
    void Cancel();
    bool IsDrawing() const { return FDrawing != nullptr; }

signals:
    // The picture of the drawing last started.
    void Drawn(const QString& svg);
    // The drawing last started could not be made; the message tells the user why.
    void Failed(const QString& message);

private:
    void Poll();

    Inl_quorvant_plantuml_PlantUMLAPI FDrawing;
    QTimer FPoll;
};

// The page that shows the rendered diagram, centred.
QString DiagramPageHtml(const QString& svg);

// A navigation in the diagram: a click on one of its links names the element's id after the link base.
struct TDiagramLink {
    bool IsDiagramLink = false; // the diagram stays; the navigation is cancelled
    DomNode Element;            // null when the id is not well-formed or no longer in the model
};
TDiagramLink DiagramLinkTarget(const DomDocument& modelDoc, const QString& url);

// The export dialog's entries: 1 SVG, 2 PNG, 3 PlantUML text.
enum class TDiagramFormat { Svg = 1, Png = 2, PlantUml = 3 };
inline const QString DiagramExportDialogTitle = QStringLiteral("Exporteer UML diagram");
inline const QString DiagramExportDialogFilter =
    QStringLiteral("SVG bestanden (*.svg)|*.svg|PNG bestanden (*.png)|*.png|PlantUML bestanden (*.puml)|*.puml");
const QStringList& DiagramExportExtensions(); // the default extension of each entry
TDiagramFormat DiagramFormatFromExtension(const QString& fileName);
// The file the export writes for the name the user chose in the dialog's entry: the entry's extension added when the
// name has none, and the extension in lower case. This is the file the overwrite question is asked about.
QString DiagramExportFileName(const QString& chosen, int filterIndex);

inline const QString DiagramRefusedMessage = QStringLiteral(
    "Op dit moment kan geen UML diagram worden gegenereerd omdat het model nog kritische fouten bevat. Valideer het "
    "model om deze fouten te bekijken.");
inline const QString NoDiagramToExportMessage = QStringLiteral("Er is geen UML diagram om te exporteren.");
inline const QString DiagramNotRenderedMessage =
    QStringLiteral("Het UML diagram kon niet worden getekend; er is geen bestand geschreven.");

// Writes the diagram through a temporary file that replaces the target only when the whole picture is there. An
// empty text raises ETransformError, a picture the renderer could not make EJavaFailure with its reason; the file
// stays as it was.
void ExportDiagram(const QString& puml, const QString& fileName, TDiagramFormat format);

} // namespace trevolo
