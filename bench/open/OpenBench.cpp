// Opening a model (edit structure, complete structure, id normaliser) beside libxml2's parse of the same file.

#include "BenchSupport.h"
#include "Constants.h"
#include "ModelPipeline.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

using namespace trevolo;

namespace {

// Each run's argument is the number of object types in the generated model, each with 10 attribute
// types, so Arg(5000) measures a model of 5000 object types and 50000 attribute types.
bench::ModelShape shape(const benchmark::State& state) {
    bench::ModelShape s;
    s.objectTypes = static_cast<int>(state.range(0));
    s.attributesPerType = 10;
    return s;
}

// libxml2 reading the same file into its own tree and freeing it, which is the floor that
// OpenModel is compared with. XML_PARSE_NONET keeps the parser off the network.
void ParseOnly(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(bench::GeneratedModelFile(shape(state)));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetLabel("libxml2 parse (floor)");
}

void OpenModel(benchmark::State& state) {
    const QString path = bench::GeneratedModelFile(shape(state));
    // The templates are loaded once, outside the loop, so only the open itself is timed.
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    for (auto _ : state) {
        DomDocument model = OpenMimXmlFile(path, templates);
        benchmark::DoNotOptimize(model);
    }
    state.SetLabel("load + edit + complete + normalise");
}

// What an open now spends on dropping the editor's attributes a file carries, on a model that carries none.
void DropEditorAttributes(benchmark::State& state) {
    // The document is loaded once and is not timed. Because the model carries no editor
    // attributes, every iteration measures only the search for them.
    const DomDocument doc = LoadDocumentFromFile(bench::GeneratedModelFile(shape(state)));
    for (auto _ : state) {
        RemoveNamespaceNodes(doc, ns::Editor);
    }
    state.SetLabel("editor namespace removal");
}

BENCHMARK(ParseOnly)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(DropEditorAttributes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenModel)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InitializeConstants();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
