// Opening the model tree and expanding every node of a large model, beside the floor of walking the same
// document for the tree's children alone.

#include "BenchSupport.h"
#include "Constants.h"
#include "ModelPipeline.h"
#include "ModelTreeFrame.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace trevolo;

namespace {

const DomDocument& Model(int objectTypes) {
    static QHash<int, DomDocument> models;
    if (!models.contains(objectTypes)) {
        bench::ModelShape shape;
        shape.objectTypes = objectTypes;
        shape.attributesPerType = 10;
        models.insert(objectTypes, OpenMimXmlFile(bench::GeneratedModelFile(shape), TEditStructureTemplates::Load()));
    }
    return models[objectTypes];
}

int CountNodes(const DomNode& element) {
    int count = 1;
    for (const DomNode& child : TreeChildElements(element)) {
        count += CountNodes(child);
    }
    return count;
}

// Floor: what every way of showing the whole tree has to do, finding each node's children once.
void WalkDocument(benchmark::State& state) {
    const DomDocument& doc = Model(static_cast<int>(state.range(0)));
    int nodes = 0;
    for (auto _ : state) {
        nodes = CountNodes(doc.documentElement());
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
    state.SetLabel("TreeChildElements over the document (floor)");
}

// The item model alone: one root row, every level made, every caption read as painting would.
void ExpandAllModel(benchmark::State& state) {
    const DomDocument& doc = Model(static_cast<int>(state.range(0)));
    TModelTreeModel model;
    for (auto _ : state) {
        model.SetModelDoc(doc);
        model.FetchAll();
        qsizetype characters = 0;
        std::vector<QModelIndex> pending{model.index(0, 0)};
        while (!pending.empty()) {
            const QModelIndex index = pending.back();
            pending.pop_back();
            characters += model.data(index).toString().size();
            for (int row = 0; row < model.rowCount(index); ++row) {
                pending.push_back(model.index(row, 0, index));
            }
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["nodes"] = model.NodeCount();
    state.SetLabel("item model: open + fetch every level + captions");
}

// The frame as the user has it: set the model (root selected), expand every node in the view.
void ExpandAllFrame(benchmark::State& state) {
    const DomDocument& doc = Model(static_cast<int>(state.range(0)));
    TModelTreeFram frame;
    frame.SetMetamodelDoc(TEditStructureTemplates::Load().MetamodelDoc);
    frame.resize(600, 800);
    for (auto _ : state) {
        frame.SetModelDoc(doc);
        frame.TreeModel()->FetchAll();
        frame.ModelTree->expandAll();
        frame.ModelTree->scrollToBottom();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = frame.TreeModel()->NodeCount();
    state.SetLabel("frame: open + expand all in the view");
}

BENCHMARK(WalkDocument)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandAllModel)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandAllFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
