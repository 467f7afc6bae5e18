// Opening a published model the way File > Open does (read, edit structure, complete structure, id normaliser, then
// the combined validation), first in a fresh program and then again and again in the same program. The first open
// pays for what a run does once: compiling the stylesheets, starting the Java side and its first validation; the
// later opens are what a modeller waits for from then on.
//
// Run from the build folder: ./bench_firstopen [--benchmark_filter=Fietsenwinkel.xml]
// The models are read from ../shared/realdata beside the repository; without it there is nothing to measure.

#include "BenchSupport.h"
#include "Constants.h"
#include "Helpers.h"
#include "OpenModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace trevolo;

namespace {

const char* const ModelNames[] = {"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"};

QString ModelPath(const char* name) {
    return QDir::cleanPath(QStringLiteral(TREVOLO_SOURCE_DIR "/../shared/realdata/models/mim-1.2/") +
                           QString::fromLatin1(name));
}

TOpenModel& Model() {
    static TOpenModel model;
    return model;
}

void OpenAndValidate(benchmark::State& state, const QString& path) {
    bench::Run(state, [&] {
        if (!Model().Open(path, mtXMLorRDFXML)) {
            throw ETrevoloError(QStringLiteral("het model is niet geopend"));
        }
        benchmark::DoNotOptimize(Model().Validate());
    });
}

// The program's first open: loading the edit-structure resources and the first start of the Java side are in it.
void FirstOpen(benchmark::State& state, const char* name) {
    const QString path = ModelPath(name);
    for (auto _ : state) {
        bench::Run(state, [] { Model().LoadResources(); });
        OpenAndValidate(state, path);
    }
    state.SetLabel("resources + open + validation, first in the program");
}

void LaterOpen(benchmark::State& state, const char* name) {
    const QString path = ModelPath(name);
    for (auto _ : state) {
        OpenAndValidate(state, path);
    }
    state.SetLabel("open + validation");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetMessageDialogs(&bench::Dialogs());
    InitializeConstants();
    RegisterExternalDocuments();
    benchmark::Initialize(&argc, argv);
    if (!QFileInfo::exists(ModelPath(ModelNames[0]))) {
        std::fprintf(stderr, "real data not found: %s\n", qPrintable(QFileInfo(ModelPath(ModelNames[0])).path()));
        return 0;
    }
    // Registered in this order, and run in it: the first open of the first model is the program's first.
    benchmark::RegisterBenchmark("FirstOpen/Fietsenwinkel.xml", FirstOpen, ModelNames[0])
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const char* name : ModelNames) {
        benchmark::RegisterBenchmark((QByteArrayLiteral("LaterOpen/") + name).constData(), LaterOpen, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Model().Release();
    SetMessageDialogs(nullptr);
    return 0;
}
