// The UML class diagram of a large package: its PlantUML text (for the package and for the whole model) and its
// rendering to SVG, beside the save structure alone, which every diagram is made from (the floor).
//
// Run from the build folder: ./bench_uml [--include-slow] [--benchmark_filter=...]

#include "BenchSupport.h"
#include "Constants.h"
#include "Diagram.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelGenerator.h"
#include "ModelIO.h"
#include "ModelPipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

using namespace trevolo;
using namespace trevolo::bench;

namespace {

// One package holding every object type, so that the package's diagram is as large as the model's.
struct Inputs {
    DomDocument model;
    QString packageId;
    QString packageDiagram;
    QString modelDiagram;
};

// Per size, made on first use; null (and the benchmark failed) when a step failed.
const Inputs* InputsFor(benchmark::State& state) {
    static std::map<int, Inputs> made;
    const int objectTypes = static_cast<int>(state.range(0));
    if (const auto it = made.find(objectTypes); it != made.end()) {
        return &it->second;
    }
    bench::ModelShape shape;
    shape.objectTypes = objectTypes;
    shape.attributesPerType = 10;
    shape.packages = 1;
    const QString modelPath = bench::GeneratedModelFile(shape);
    GeneratedFiles().append(modelPath);
    Inputs inputs;
    const bool ok = Run(state, [&] {
        inputs.model = OpenMimXmlFile(modelPath, TEditStructureTemplates::Load());
        inputs.packageId = inputs.model.selectSingleNode(QStringLiteral("//mim:Domein/@id")).text();
        if (inputs.packageId.isEmpty()) {
            throw ETrevoloError(QStringLiteral("the model has no package"));
        }
        inputs.packageDiagram = MakeDiagram(inputs.model, inputs.packageId);
        inputs.modelDiagram = MakeDiagram(inputs.model);
    });
    if (!ok) {
        return nullptr;
    }
    return &made.emplace(objectTypes, std::move(inputs)).first->second;
}

// The last object type's name shows that the text or picture holds the whole package, not a part or a complaint.
QString LastObjectType(const benchmark::State& state) {
    return QStringLiteral("Objecttype %1").arg(state.range(0) - 1);
}

// Boxes declared in the text: classes (abstract ones too), enumerations and datatypes.
qsizetype Boxes(const QString& puml) {
    static const QRegularExpression declaration(QStringLiteral("^\\s*(abstract )?(class|enum) "),
                                                QRegularExpression::MultilineOption);
    qsizetype count = 0;
    for (QRegularExpressionMatchIterator it = declaration.globalMatch(puml); it.hasNext(); it.next()) {
        ++count;
    }
    return count;
}

void SaveStructureFloor(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString mimXml;
    for (auto _ : state) {
        if (!Run(state, [&] { mimXml = MakeSaveStructure(inputs->model); })) {
            break;
        }
    }
    state.counters["mimxml_MB"] = mimXml.toUtf8().size() / 1e6;
    state.SetLabel("MakeSaveStructure (floor)");
}

void DiagramText(benchmark::State& state, bool package) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString puml;
    for (auto _ : state) {
        if (!Run(state, [&] { puml = MakeDiagram(inputs->model, package ? inputs->packageId : QString()); })) {
            return;
        }
    }
    if (!puml.contains(LastObjectType(state))) {
        state.SkipWithError("the diagram misses object types");
        return;
    }
    state.counters["puml_kB"] = puml.toUtf8().size() / 1e3;
    state.counters["lines"] = puml.count(u'\n');
    state.SetLabel(package ? "MakeDiagram(package)" : "MakeDiagram(model)");
}

void PackageDiagramText(benchmark::State& state) {
    DiagramText(state, true);
}

void ModelDiagramText(benchmark::State& state) {
    DiagramText(state, false);
}

void PackageDiagramSvg(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString svg;
    for (auto _ : state) {
        if (!Run(state, [&] { svg = GetJavaAPI().ConvertPUMLToSVG(inputs->packageDiagram); })) {
            return;
        }
    }
    if (!svg.startsWith(QStringLiteral("<svg")) && !svg.contains(QStringLiteral("<svg"))) {
        state.SkipWithError("the renderer gave no SVG");
        return;
    }
    if (!svg.contains(LastObjectType(state))) {
        state.SkipWithError("the picture misses object types");
        return;
    }
    state.counters["svg_MB"] = svg.toUtf8().size() / 1e6;
    state.counters["boxes"] = static_cast<double>(Boxes(inputs->packageDiagram));
    state.SetLabel("ConvertPUMLToSVG(package)");
}

// The exported PNG: PlantUML draws it in memory, a second time when it is longer than the square that the first
// attempt may fill. The counters show its size, which must match the SVG's.
void PackageDiagramPng(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QByteArray png;
    for (auto _ : state) {
        if (!Run(state, [&] { png = GetJavaAPI().RenderPUML(inputs->packageDiagram, QStringLiteral("PNG")); })) {
            return;
        }
    }
    if (png.size() < 24 || !png.startsWith("\x89PNG")) {
        state.SkipWithError("the renderer gave no PNG");
        return;
    }
    const auto number = [&](int at) {
        return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]);
    };
    state.counters["png_width"] = number(16);
    state.counters["png_height"] = number(20);
    state.counters["png_MB"] = png.size() / 1e6;
    state.SetLabel("RenderPUML(package, PNG)");
}

// The UML page of a model whose one object type has a name of N characters: its text and its picture, as the page
// makes them. The diagram cuts a text to a readable length, so a million characters draw about as fast as a hundred.
void LongNameDiagram(benchmark::State& state) {
    bench::ModelShape shape;
    shape.objectTypes = 1;
    shape.attributesPerType = 1;
    shape.packages = 1;
    const QString modelPath = bench::GeneratedModelFile(shape);
    GeneratedFiles().append(modelPath);
    DomDocument model;
    const bool ok = Run(state, [&] {
        model = OpenMimXmlFile(modelPath, TEditStructureTemplates::Load());
        model.selectSingleNode(QStringLiteral("//mim:Objecttype/mim:naam"))
            .setText(QString(static_cast<qsizetype>(state.range(0)), u'q'));
    });
    if (!ok) {
        return;
    }
    QString puml;
    QString svg;
    for (auto _ : state) {
        if (!Run(state, [&] {
                puml = MakeDiagram(model);
                svg = GetJavaAPI().ConvertPUMLToSVG(puml);
            })) {
            return;
        }
    }
    if (!svg.contains(QStringLiteral("<svg"))) {
        state.SkipWithError("the renderer gave no SVG");
        return;
    }
    state.counters["puml_kB"] = puml.toUtf8().size() / 1e3;
    state.counters["svg_kB"] = svg.toUtf8().size() / 1e3;
    state.SetLabel("MakeDiagram + ConvertPUMLToSVG, one long name");
}

// The first picture compiles PlantUML's code and starts Graphviz's libraries once per process; not a size's cost.
void WarmUp() {
    bench::ModelShape shape;
    shape.objectTypes = 20;
    shape.packages = 1;
    const QString modelPath = bench::GeneratedModelFile(shape);
    GeneratedFiles().append(modelPath);
    RunWarmUp([&] {
        const DomDocument model = OpenMimXmlFile(modelPath, TEditStructureTemplates::Load());
        if (GetJavaAPI().ConvertPUMLToSVG(MakeDiagram(model)).isEmpty()) {
            qFatal("warm-up failed: no SVG");
        }
    });
}

BENCHMARK(SaveStructureFloor)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PackageDiagramText)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelDiagramText)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LongNameDiagram)->Arg(100)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetMessageDialogs(&Dialogs());
    InitializeConstants();
    RegisterExternalDocuments();
    const bool includeSlow = TakeFlag(argc, argv, "--include-slow");
    benchmark::Initialize(&argc, argv);
    WarmUp();
    // Graphviz's layout grows much faster than the package: 100 object types take seconds, 200 already more than
    // nine minutes, so the larger sizes run only when asked for with --include-slow.
    benchmark::internal::Benchmark* svg = benchmark::RegisterBenchmark("PackageDiagramSvg", PackageDiagramSvg);
    svg->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::internal::Benchmark* png = benchmark::RegisterBenchmark("PackageDiagramPng", PackageDiagramPng);
    png->Arg(30)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
    if (includeSlow) {
        svg->Arg(200)->Arg(1000);
        png->Arg(100);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetMessageDialogs(nullptr);
    return 0;
}
