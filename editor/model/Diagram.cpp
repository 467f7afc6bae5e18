#include "Diagram.h"

#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "XmlHelpers.h"

#include <QFileInfo>

#include <utility>

namespace trevolo {

namespace {

QString transform(const QString& key, const QString& input, const QMap<QString, QString>* parameters) {
    return TransformResource(1, input, key, parameters, nullptr, nullptr,
                             QStringLiteral("Het UML diagram kon niet worden gemaakt."));
}

// The first node in document order is the outermost one.
QString firstId(const DomNode& element, const QString& xpath) {
    const DomNodeList ids = element.selectNodes(xpath);
    return ids.isEmpty() ? QString() : ids.constFirst().text();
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

TDiagramSelection DiagramSelectionOf(const DomNode& element) {
    if (element.isNull()) {
        return {};
    }
    // A choice is mim:Keuze in the saved model, which the diagram draws, but carries one of three names while it is
    // edited; all three are named here so that a selected choice is highlighted like any other box.
    return {firstId(element, QStringLiteral("(ancestor-or-self::mim:Domein|ancestor-or-self::mim:View|"
                                            "ancestor-or-self::mim:Extern)/@id")),
            firstId(element, QStringLiteral("(ancestor-or-self::mim:Objecttype|ancestor-or-self::mim:Gegevensgroeptype|"
                                            "ancestor-or-self::mim:PrimitiefDatatype|"
                                            "ancestor-or-self::mim:GestructureerdDatatype|"
                                            "ancestor-or-self::mim:Codelijst|ancestor-or-self::mim:Referentielijst|"
                                            "ancestor-or-self::mim:Enumeratie|ancestor-or-self::mim:Relatieklasse|"
                                            "ancestor-or-self::mim:Keuze|ancestor-or-self::mim:KeuzeAttributen|"
                                            "ancestor-or-self::mim:KeuzeDatatypen|"
                                            "ancestor-or-self::mim:KeuzeRelatiedoelen)/@id"))};
}

QString MakeScopeDiagram(const DomDocument& modelDoc, TDiagramScope scope, const DomNode& selected,
                         const DomNodeList& checked) {
    if (scope == TDiagramScope::CheckedElements) {
        QStringList ids;
        for (const DomNode& element : checked) {
            ids.append(GetAttributeText(element, QStringLiteral("id")));
        }
        return MakeCheckedDiagram(modelDoc, ids);
    }
    const TDiagramSelection selection = DiagramSelectionOf(selected.isNull() ? modelDoc.documentElement() : selected);
    return MakeDiagram(modelDoc, selection.PackageId, selection.SelectedElementId);
}

TDiagramDrawing::TDiagramDrawing(QObject* parent) : QObject(parent) {
    // Often enough that the picture follows its drawing at once, rarely enough that asking costs nothing.
    FPoll.setInterval(20);
    connect(&FPoll, &QTimer::timeout, this, &TDiagramDrawing::Poll);
}

TDiagramDrawing::~TDiagramDrawing() {
    Cancel();
}

void TDiagramDrawing::Start(const QString& puml) {
    Cancel();
    try {
        const TRaiseJavaFailures javaFailuresRaised;
        FDrawing = GetJavaAPI().StartPUMLToSVG(puml);
    } catch (const EJavaFailure& failure) {
        emit Failed(failure.message());
        return;
    }
    // Under a debugger the Java side does nothing, and there is no drawing to wait for.
    if (!FDrawing) {
        emit Drawn(QString());
        return;
    }
    FPoll.start();
}

void TDiagramDrawing::Cancel() {
    FPoll.stop();
    if (FDrawing) {
        GetJavaAPI().CancelDrawing(std::exchange(FDrawing, nullptr));
    }
}

void TDiagramDrawing::Poll() {
    QString svg;
    try {
        const TRaiseJavaFailures javaFailuresRaised;
        if (!FDrawing || !GetJavaAPI().IsPUMLDrawn(FDrawing)) {
            return;
        }
        FPoll.stop();
        svg = GetJavaAPI().TakeDrawnSVG(std::exchange(FDrawing, nullptr));
    } catch (const EJavaFailure& failure) {
        FPoll.stop();
        FDrawing = nullptr;
        emit Failed(failure.message());
        return;
    }
    emit Drawn(svg);
}

QString DiagramPageHtml(const QString& svg) {
    return QStringLiteral("<!DOCTYPE html><html><body align=\"center\" style=\"margin:0\">") + svg +
           QStringLiteral("</body></html>");
}

TDiagramLink DiagramLinkTarget(const DomDocument& modelDoc, const QString& url) {
    if (!url.startsWith(DiagramLinkBase)) {
        return {};
    }
    TDiagramLink link;
    link.IsDiagramLink = true;
    const qsizetype hash = url.indexOf(u'#');
    const QString id = hash < 0 ? QString() : url.mid(hash + 1);
    // The model's ids are UUIDs; anything else in a link names no element of it.
    if (IsGuidString(u'{' + id + u'}')) {
        link.Element = FindElementById(modelDoc, id);
    }
    return link;
}

const QStringList& DiagramExportExtensions() {
    static const QStringList extensions{QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("puml")};
    return extensions;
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

QString DiagramExportFileName(const QString& chosen, int filterIndex) {
    QString name = chosen;
    if (QFileInfo(chosen).suffix().isEmpty() && filterIndex >= 1 && filterIndex <= DiagramExportExtensions().size()) {
        name += u'.' + DiagramExportExtensions().at(filterIndex - 1);
    }
    return ExportFileName(name);
}

void ExportDiagram(const QString& puml, const QString& fileName, TDiagramFormat format) {
    if (puml.trimmed().isEmpty()) {
        throw ETransformError(NoDiagramToExportMessage);
    }
    if (format == TDiagramFormat::PlantUml) {
        WriteUserFile(fileName, puml);
        return;
    }
    // The picture is made in memory and reaches the disk only whole, through the same write as every other file the
    // program saves; an export that is cut short leaves nothing behind. The renderer's failure is its one message.
    const TRaiseJavaFailures javaFailuresRaised;
    const QByteArray bytes =
        GetJavaAPI().RenderPUML(puml, format == TDiagramFormat::Svg ? QStringLiteral("SVG") : QStringLiteral("PNG"));
    if (bytes.isEmpty()) {
        throw ETransformError(DiagramNotRenderedMessage);
    }
    WriteUserFile(fileName, bytes);
}

} // namespace trevolo
