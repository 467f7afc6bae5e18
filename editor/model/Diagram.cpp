#include "Diagram.h"

#include "Errors.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"

#include <QFileInfo>

namespace trevolo {

namespace {

QString transform(const QString& key, const QString& input, const QMap<QString, QString>* parameters) {
    return TransformResource(1, input, key, parameters, nullptr, nullptr,
                             QStringLiteral("Het UML diagram kon niet worden gemaakt."));
}

} // namespace

QString MakeDiagram(const DomDocument& modelDoc, const QString& packageId, const QString& selectedElementId) {
    QMap<QString, QString> parameters;
    if (!packageId.isEmpty()) {
        parameters.insert(QStringLiteral("package-id"), packageId);
    }
    if (!selectedElementId.isEmpty()) {
        parameters.insert(QStringLiteral("selected-modelelement-id"), selectedElementId);
    }
    return transform(QStringLiteral("XSLT_MIM_TO_PUML"), MakeSaveStructure(modelDoc), &parameters);
}

QString MakeCheckedDiagram(const DomDocument& modelDoc, const QStringList& checkedIds) {
    // ";id1;id2": every id preceded by a separator, as the preprocessing stylesheet reads it.
    QString ids;
    for (const QString& id : checkedIds) {
        ids += u';' + id;
    }
    const QMap<QString, QString> parameters{{QStringLiteral("selected-model-element-ids"), ids}};
    const QString reduced =
        transform(QStringLiteral("XSLT_MIM_TO_PUML_PREPROCESS"), MakeSaveStructure(modelDoc), &parameters);
    return transform(QStringLiteral("XSLT_MIM_TO_PUML"), reduced, nullptr);
}

TDiagramFormat DiagramFormatFromExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("png")) {
        return TDiagramFormat::Png;
    }
    if (suffix == QStringLiteral("puml")) {
        return TDiagramFormat::PlantUml;
    }
    return TDiagramFormat::Svg;
}

void ExportDiagram(const QString& puml, const QString& fileName, TDiagramFormat format) {
    if (puml.trimmed().isEmpty()) {
        throw ETransformError(QStringLiteral("Er is geen UML diagram om te exporteren."));
    }
    switch (format) {
    case TDiagramFormat::Svg:
        GetJavaAPI().ExportPUMLToFile(puml, fileName, QStringLiteral("SVG"));
        break;
    case TDiagramFormat::Png:
        GetJavaAPI().ExportPUMLToFile(puml, fileName, QStringLiteral("PNG"));
        break;
    case TDiagramFormat::PlantUml:
        WriteUserFile(fileName, puml);
        break;
    }
}

} // namespace trevolo
