// The combined validation (metamodel rules and the XML Schema check) of a large model, beside opening the same
// model (edit structure, complete structure, id normaliser), the step every validation follows.
//
// Run from the build folder: ./bench_validation [--benchmark_filter=/1000$]

#include "BenchSupport.h"
#include "CombinedValidator.h"
#include "Constants.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelGenerator.h"
#include "ModelPipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace trevolo;
using namespace trevolo::bench;

namespace {

const TEditStructureTemplates& Templates() {
    static const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    return templates;
}

QString ModelFile(int objectTypes) {
    bench::ModelShape shape;
    shape.objectTypes = objectTypes;
    shape.attributesPerType = 10;
    const QString path = bench::GeneratedModelFile(shape);
    if (!GeneratedFiles().contains(path)) {
        GeneratedFiles().append(path);
    }
    return path;
}

struct OpenModel {
    int objectTypes = 0;
    DomDocument doc;
};

// One size's open model at a time, so that the peak memory of a run is that of its largest model.
std::unique_ptr<OpenModel>& CurrentModel() {
    static std::unique_ptr<OpenModel> model;
    return model;
}

const DomDocument* ModelFor(benchmark::State& state) {
    const int objectTypes = static_cast<int>(state.range(0));
    std::unique_ptr<OpenModel>& current = CurrentModel();
    if (current && current->objectTypes == objectTypes) {
        return &current->doc;
    }
    current.reset();
    auto model = std::make_unique<OpenModel>();
    model->objectTypes = objectTypes;
    if (!Run(state, [&] { model->doc = OpenMimXmlFile(ModelFile(objectTypes), Templates()); })) {
        return nullptr;
    }
    current = std::move(model);
    return &current->doc;
}

void Open(benchmark::State& state) {
    CurrentModel().reset();
    const QString path = ModelFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!Run(state, [&] { benchmark::DoNotOptimize(OpenMimXmlFile(path, Templates())); })) {
            break;
        }
    }
    state.SetLabel("OpenMimXmlFile (floor)");
}

void ValidateAll(benchmark::State& state) {
    const DomDocument* model = ModelFor(state);
    if (!model) {
        return;
    }
    const QString xslToSaveStructure = GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
    qsizetype findings = 0;
    int critical = 0;
    int nonCritical = 0;
    for (auto _ : state) {
        const bool ran = Run(state, [&] {
            TCombinedValidator validator(*model, xslToSaveStructure);
            validator.ValidateAll();
            findings = validator.ValidationResults().size();
            critical = validator.CriticalErrorCount();
            nonCritical = validator.NonCriticalErrorCount();
        });
        if (!ran) {
            break;
        }
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["critical"] = critical;
    state.counters["noncritical"] = nonCritical;
    state.SetLabel("TCombinedValidator::ValidateAll");
}

// The schema check's Java side and the save-structure stylesheet start once per process; not a size's cost.
void WarmUp() {
    RunWarmUp([&] {
        TCombinedValidator validator(OpenMimXmlFile(ModelFile(20), Templates()),
                                     GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE")));
        validator.ValidateAll();
    });
}

// Each size's open before its validation, and one size after the other.
BENCHMARK(Open)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateAll)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateAll)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetMessageDialogs(&Dialogs());
    InitializeConstants();
    RegisterExternalDocuments();
    benchmark::Initialize(&argc, argv);
    WarmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CurrentModel().reset();
    SetMessageDialogs(nullptr);
    return 0;
}
