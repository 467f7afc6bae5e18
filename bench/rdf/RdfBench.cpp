// Export to Turtle and import from Turtle of a large model, each beside RDF4J reading and writing the same triples
// alone (the floor). The export's save-structure and RDF/XML stages and the import's read stage are measured as
// well, so that the difference between two rows shows what one step costs.
//
// Inputs are made for one model size at a time and dropped before the next size, to keep the peak memory of a run
// at that of its largest model: the benchmarks run in order of size.
//
// Run from the build folder: ./bench_rdf [--include-slow] [--benchmark_filter=/1000$]

#include "BenchSupport.h"
#include "Constants.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelGenerator.h"
#include "ModelIO.h"
#include "ModelPipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace trevolo;
using namespace trevolo::bench;

namespace {

// The Turtle files the benchmark writes; the folder goes when the program ends.
QTemporaryDir& WorkDir() {
    static QTemporaryDir dir;
    return dir;
}

struct Inputs {
    int objectTypes = 0;
    DomDocument model;
    QString rdfXml; // the export's RDF/XML: what the export floor reads
    QString turtle; // the export's result: what the import and its floor read
    QString turtlePath;
};

std::unique_ptr<Inputs>& CurrentInputs() {
    static std::unique_ptr<Inputs> inputs;
    return inputs;
}

// The inputs for the size, made by the program's own open and export; null (and the benchmark failed) when a step
// failed.
const Inputs* InputsFor(benchmark::State& state) {
    const int objectTypes = static_cast<int>(state.range(0));
    std::unique_ptr<Inputs>& current = CurrentInputs();
    if (current && current->objectTypes == objectTypes) {
        return current.get();
    }
    current.reset();
    auto inputs = std::make_unique<Inputs>();
    inputs->objectTypes = objectTypes;
    bench::ModelShape shape;
    shape.objectTypes = objectTypes;
    shape.attributesPerType = 10;
    const QString modelPath = bench::GeneratedModelFile(shape);
    if (!GeneratedFiles().contains(modelPath)) {
        GeneratedFiles().append(modelPath);
    }
    inputs->turtlePath = WorkDir().filePath(QStringLiteral("model-%1.ttl").arg(objectTypes));
    const bool made = Run(state, [&] {
        inputs->model = OpenMimXmlFile(modelPath, TEditStructureTemplates::Load());
        inputs->rdfXml = SerializeModel(inputs->model, mtRDFXML);
        inputs->turtle = SerializeModel(inputs->model, mtRDFTurtle);
        WriteUserFile(inputs->turtlePath, inputs->turtle);
    });
    if (!made) {
        return nullptr;
    }
    current = std::move(inputs);
    return current.get();
}

double Megabytes(const QString& text) {
    return text.toUtf8().size() / 1e6;
}

// --- Export --------------------------------------------------------------------------------------------------------

void ExportTurtle(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString turtle;
    for (auto _ : state) {
        if (!Run(state, [&] { turtle = SerializeModel(inputs->model, mtRDFTurtle); })) {
            break;
        }
    }
    state.counters["turtle_MB"] = Megabytes(turtle);
    state.SetLabel("SerializeModel(turtle)");
}

// Stage of the export: the save structure alone.
void ExportStageSaveStructure(benchmark::State& state) {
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
    state.counters["mimxml_MB"] = Megabytes(mimXml);
    state.SetLabel("MakeSaveStructure");
}

// Stages of the export: save structure and the MIM XML to RDF/XML stylesheet.
void ExportStageRdfXml(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString rdfXml;
    for (auto _ : state) {
        if (!Run(state, [&] { rdfXml = SerializeModel(inputs->model, mtRDFXML); })) {
            break;
        }
    }
    state.counters["rdfxml_MB"] = Megabytes(rdfXml);
    state.SetLabel("SerializeModel(rdf-xml)");
}

void ExportFloor(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString turtle;
    for (auto _ : state) {
        if (!Run(state, [&] { turtle = GetJavaAPI().ConvertRDF(inputs->rdfXml, "rdf-xml", "turtle"); })) {
            break;
        }
        if (turtle.isEmpty()) {
            state.SkipWithError("RDF4J gave no Turtle");
            break;
        }
    }
    state.counters["turtle_MB"] = Megabytes(turtle);
    state.SetLabel("RDF4J rdf-xml -> turtle (floor)");
}

// --- Import --------------------------------------------------------------------------------------------------------

void ImportTurtle(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    static const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    TMessageList messages;
    for (auto _ : state) {
        messages.clear();
        const bool ran = Run(state, [&] {
            TMIMSerializationType type = mtRDFTurtle;
            const DomDocument mimXml = ReadModelFile(inputs->turtlePath, type, &messages, nullptr);
            benchmark::DoNotOptimize(ToModelDocument(mimXml, templates));
        });
        if (!ran) {
            break;
        }
    }
    state.counters["messages"] = messages.size();
    state.SetLabel("ReadModelFile(turtle) + ToModelDocument");
}

// Stage of the import: Turtle to MIM XML, without the edit structure.
void ImportStageRead(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    for (auto _ : state) {
        const bool ran = Run(state, [&] {
            TMIMSerializationType type = mtRDFTurtle;
            TMessageList messages;
            benchmark::DoNotOptimize(ReadModelFile(inputs->turtlePath, type, &messages, nullptr));
        });
        if (!ran) {
            break;
        }
    }
    state.SetLabel("ReadModelFile(turtle)");
}

void ImportFloor(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    QString rdfXml;
    for (auto _ : state) {
        if (!Run(state, [&] { rdfXml = GetJavaAPI().ConvertRDF(inputs->turtle, "turtle", "rdf-xml"); })) {
            break;
        }
        if (rdfXml.isEmpty()) {
            state.SkipWithError("RDF4J gave no RDF/XML");
            break;
        }
    }
    state.counters["rdfxml_MB"] = Megabytes(rdfXml);
    state.SetLabel("RDF4J turtle -> rdf-xml (floor)");
}

// The virtual machine's start, the stylesheets' compilation and the first compilation of the hot Java code belong
// to no size: one round trip of a small model before the figures.
void WarmUp() {
    bench::ModelShape shape;
    shape.objectTypes = 50;
    const QString modelPath = bench::GeneratedModelFile(shape);
    GeneratedFiles().append(modelPath);
    const QString turtlePath = WorkDir().filePath(QStringLiteral("warm-up.ttl"));
    RunWarmUp([&] {
        const DomDocument model = OpenMimXmlFile(modelPath, TEditStructureTemplates::Load());
        const QString rdfXml = SerializeModel(model, mtRDFXML);
        WriteUserFile(turtlePath, GetJavaAPI().ConvertRDF(rdfXml, "rdf-xml", "turtle"));
        TMIMSerializationType type = mtRDFTurtle;
        TMessageList messages;
        ToModelDocument(ReadModelFile(turtlePath, type, &messages, nullptr), TEditStructureTemplates::Load());
    });
}

// Every benchmark of one size before the next size, so that only one size's inputs are alive at a time.
// At 5,000 object types each of the two import rows takes most of a minute and 10 GB, so they run only when asked
// for with --include-slow.
void Register(int objectTypes, int iterations, bool withImport) {
    const std::pair<const char*, void (*)(benchmark::State&)> exports[] = {
        {"ExportFloor", ExportFloor},
        {"ExportStageSaveStructure", ExportStageSaveStructure},
        {"ExportStageRdfXml", ExportStageRdfXml},
        {"ExportTurtle", ExportTurtle},
        {"ImportFloor", ImportFloor},
    };
    const std::pair<const char*, void (*)(benchmark::State&)> imports[] = {
        {"ImportStageRead", ImportStageRead},
        {"ImportTurtle", ImportTurtle},
    };
    auto add = [&](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(objectTypes)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
    };
    for (const auto& [name, function] : exports) {
        add(name, function);
    }
    if (withImport) {
        for (const auto& [name, function] : imports) {
            add(name, function);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetMessageDialogs(&Dialogs());
    InitializeConstants();
    RegisterExternalDocuments();
    const bool includeSlow = TakeFlag(argc, argv, "--include-slow");
    benchmark::Initialize(&argc, argv);
    WarmUp();
    Register(1000, 2, true);
    Register(5000, 1, includeSlow);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CurrentInputs().reset();
    SetMessageDialogs(nullptr);
    return 0;
}
