#pragma once

// The UML class diagram of a model as PlantUML text, and its export: what the UML view shows and writes.

#include "XmlDom.h"

#include <QString>
#include <QStringList>

namespace trevolo {

// The diagram of the whole model, or of the package with packageId (highlighting selectedElementId); empty ids are
// left out. Raises ETransformError when a step gave nothing.
QString MakeDiagram(const DomDocument& modelDoc, const QString& packageId = QString(),
                    const QString& selectedElementId = QString());
// The diagram of the checked elements only (the preprocessing stylesheet reduces the model first).
QString MakeCheckedDiagram(const DomDocument& modelDoc, const QStringList& checkedIds);

// The export dialog's entries: 1 SVG, 2 PNG, 3 PlantUML text.
enum class TDiagramFormat { Svg = 1, Png = 2, PlantUml = 3 };
TDiagramFormat DiagramFormatFromExtension(const QString& fileName);
// Writes the diagram; an empty text is refused instead of written. A failure of the renderer is reported by the
// Java side.
void ExportDiagram(const QString& puml, const QString& fileName, TDiagramFormat format);

} // namespace trevolo
