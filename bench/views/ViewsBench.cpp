// What refreshing the XML page and the references page costs the window for an element of a large model, beside
// the tree's selection of an element in the same run. The references search itself runs on a worker; what the
// window waits for is the copy handed to it and the filling of the list afterwards.
//
// Run from the build folder: ./bench_views [--benchmark_filter=...]

#include "BenchSupport.h"
#include "CodePage.h"
#include "Constants.h"
#include "Helpers.h"
#include "ModelGenerator.h"
#include "ModelPipeline.h"
#include "ModelTreeFrame.h"
#include "References.h"
#include "SourceText.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

using namespace trevolo;
using namespace trevolo::bench;

namespace {

struct Inputs {
    DomDocument model;
    DomNode enumeration; // the type of one attribute type in every twentieth object type
    DomNode attribute;   // an attribute type of the last object type
    DomNode otherAttribute;
};

const Inputs* InputsFor(benchmark::State& state) {
    static std::map<int, Inputs> made;
    const int objectTypes = static_cast<int>(state.range(0));
    if (const auto it = made.find(objectTypes); it != made.end()) {
        return &it->second;
    }
    ModelShape shape;
    shape.objectTypes = objectTypes;
    shape.attributesPerType = 10;
    const QString path = GeneratedModelFile(shape);
    GeneratedFiles().append(path);
    Inputs inputs;
    const bool ok = Run(state, [&] {
        inputs.model = OpenMimXmlFile(path, TEditStructureTemplates::Load());
        inputs.enumeration = inputs.model.selectSingleNode(QStringLiteral("//mim:Enumeratie[mim:naam='Enumeratie 0']"));
        const DomNodeList objectTypes = inputs.model.selectNodes(QStringLiteral("//mim:Objecttype"));
        inputs.attribute = objectTypes.constLast().selectSingleNode(QStringLiteral(".//mim:Attribuutsoort[3]"));
        inputs.otherAttribute = objectTypes.constFirst().selectSingleNode(QStringLiteral(".//mim:Attribuutsoort[3]"));
        if (inputs.enumeration.isNull() || inputs.attribute.isNull() || inputs.otherAttribute.isNull()) {
            throw ETrevoloError(QStringLiteral("the model lacks the elements to select"));
        }
    });
    if (!ok) {
        return nullptr;
    }
    return &made.emplace(objectTypes, std::move(inputs)).first->second;
}

QString IdOf(const DomNode& element) {
    return element.attribute(QStringLiteral("id"));
}

// Beside: the tree selecting an element, as a go-to does (the levels above it made and expanded).
void TreeSelection(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    TModelTreeFram frame;
    frame.SetMetamodelDoc(TEditStructureTemplates::Load().MetamodelDoc);
    frame.resize(600, 800);
    frame.SetModelDoc(inputs->model);
    bool other = false;
    for (auto _ : state) {
        frame.SelectElement(other ? inputs->otherAttribute : inputs->attribute, false);
        QCoreApplication::processEvents();
        other = !other;
    }
    state.SetLabel("tree: SelectElement (beside)");
}

// The XML page of an attribute type: its save structure from the whole model, the page and its file.
void XmlViewRefresh(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        if (!Run(state, [&] {
                const QString page = BuildCodeViewHtml(XmlViewText(inputs->model, inputs->attribute), "xml");
                const QUrl file = WriteTemporaryPageFile(page);
                bytes = page.size();
                state.PauseTiming();
                RemoveTemporaryPageFile(file);
                state.ResumeTiming();
            })) {
            return;
        }
    }
    state.counters["page_chars"] = static_cast<double>(bytes);
    state.SetLabel("XML page: XmlViewText + BuildCodeViewHtml + temporary file");
}

// What the XML page's text costs at least: the model's text, which the Java side is handed.
void XmlViewModelText(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    qsizetype size = 0;
    for (auto _ : state) {
        size = inputs->model.xml().size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["model_MB"] = size * 2 / 1e6;
    state.SetLabel("model document serialised (part of the XML page)");
}

// The window's part of a references refresh before the worker starts: the index of the model's references.
void ReferencesIndex(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    qsizetype hrefs = 0;
    for (auto _ : state) {
        hrefs = BuildHrefIndex(inputs->model).Hrefs.size();
    }
    state.counters["hrefs"] = static_cast<double>(hrefs);
    state.SetLabel("references, window: BuildHrefIndex");
}

// The worker's part: the search in the index.
void ReferencesSearch(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    const THrefIndex index = BuildHrefIndex(inputs->model);
    qsizetype found = 0;
    for (auto _ : state) {
        found = FindReferences(index.Hrefs, index.Owners, IdOf(inputs->enumeration)).size();
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel("references, worker: FindReferences");
}

// The window's part after the worker: the model's elements, with caption and location.
void ReferencesFill(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    const THrefIndex index = BuildHrefIndex(inputs->model);
    const QList<int> found = FindReferences(index.Hrefs, index.Owners, IdOf(inputs->enumeration));
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<TReferenceRow> made;
        for (const DomNode& element : ReferringElements(inputs->model, index, found)) {
            made.append(MakeReferenceRow(element));
        }
        rows = made.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel("references, window: ReferringElements + MakeReferenceRow");
}

// From the refresh to the filled rows, as the page sees it (the worker included).
void ReferencesRefresh(benchmark::State& state) {
    const Inputs* inputs = InputsFor(state);
    if (!inputs) {
        return;
    }
    TReferencesSearch search;
    qsizetype rows = 0;
    QObject::connect(&search, &TReferencesSearch::Found,
                     [&](const QList<TReferenceRow>& found) { rows = found.size(); });
    for (auto _ : state) {
        rows = -1;
        search.Start(inputs->model, inputs->enumeration);
        QDeadlineTimer deadline(60000);
        while (rows < 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel("references, refresh to filled rows (worker included)");
}

BENCHMARK(TreeSelection)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlViewModelText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlViewRefresh)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencesIndex)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencesSearch)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencesFill)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencesRefresh)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    InitializeConstants();
    SetMessageDialogs(&Dialogs());
    // The Java side starts and compiles the save structure's stylesheet once, before anything is measured.
    RunWarmUp([] {
        ModelShape small;
        small.objectTypes = 10;
        const QString path = GeneratedModelFile(small);
        GeneratedFiles().append(path);
        XmlViewText(OpenMimXmlFile(path, TEditStructureTemplates::Load()), DomNode());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
