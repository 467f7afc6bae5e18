// Selecting a model element of a large model: the tree's own selection, the grid's rows with their values and
// candidate lists (no widgets), and the grid as the user has it (rows, frames, lists, painted), alone and behind
// the tree's selection as in the main window.

#include "BenchSupport.h"
#include "Constants.h"
#include "MetadataGridFrame.h"
#include "ModelGenerator.h"
#include "ModelPipeline.h"
#include "ModelTreeFrame.h"
#include "XmlHelpers.h"

#include <QApplication>
#include <QTableView>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace trevolo;

namespace {

constexpr int ObjectTypes = 5000;

const DomDocument& Model() {
    static const DomDocument model = [] {
        bench::ModelShape shape;
        shape.objectTypes = ObjectTypes;
        shape.attributesPerType = 10;
        return OpenMimXmlFile(bench::GeneratedModelFile(shape), TEditStructureTemplates::Load());
    }();
    return model;
}

// The elements selected, by the benchmark's argument, of an object type in the middle of the model.
DomNode Element(const benchmark::State& state) {
    return bench::ElementOfKind(
        Model().selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = 'Objecttype %1']").arg(ObjectTypes / 2)),
        state.range(0));
}

const char* Kind(const benchmark::State& state) {
    static const char* const kinds[] = {"Objecttype", "Attribuutsoort", "Relatiesoort"};
    return kinds[state.range(0)];
}

// The tree as the main window has it, with the whole model open.
TModelTreeFram& Tree() {
    static TModelTreeFram* tree = [] {
        auto* frame = new TModelTreeFram;
        frame->SetMetamodelDoc(TEditStructureTemplates::Load().MetamodelDoc);
        frame->resize(500, 900);
        frame->show();
        frame->SetModelDoc(Model());
        return frame;
    }();
    return *tree;
}

TMetadataGrid& Grid() {
    static TMetadataGrid* grid = [] {
        auto* g = new TMetadataGrid;
        g->resize(650, 900);
        g->show();
        g->SetColumnWidths();
        return g;
    }();
    return *grid;
}

void SelectOther(const DomNode& element) {
    // Each selection starts from another node, as a click on a new element does.
    Tree().SelectElement(element.ownerDocument().documentElement(), false);
}

// Floor of every whole-model list: one walk over the model document that gathers the elements of one kind.
void WalkModel(benchmark::State& state) {
    bench::MeasureModelWalk(state, Model().asNode(), "one walk over the model (floor of a candidate list)");
}

// The tree's own selection: the node of the element (with the levels above it) made current and selected.
void TreeSelect(benchmark::State& state) {
    const DomNode element = Element(state);
    for (auto _ : state) {
        state.PauseTiming();
        SelectOther(element);
        state.ResumeTiming();
        Tree().SelectElement(element, false);
        benchmark::DoNotOptimize(Tree().ModelTree->viewport()->grab());
    }
    state.SetLabel(std::string("tree selection + paint (floor), ") + Kind(state));
}

// The rules alone: every row's value bound (candidate lists built) and every cell read as painting would.
void GridRows(benchmark::State& state) {
    const DomNode element = Element(state);
    int rows = 0;
    for (auto _ : state) {
        TMetadataGridModel model;
        model.SetRows(BuildMetadataRows(element));
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
        }
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
    state.SetLabel(std::string("rows + values + cells, no widgets, ") + Kind(state));
}

// The grid: rows, frames and their lists made, then painted.
void GridSelect(benchmark::State& state) {
    const DomNode element = Element(state);
    for (auto _ : state) {
        Grid().SetModelElement(element);
        benchmark::DoNotOptimize(Grid().MetadataTree->viewport()->grab());
    }
    state.counters["rows"] = Grid().RowCount();
    state.SetLabel(std::string("grid: rows + frames + lists + paint, ") + Kind(state));
}

// What a click in the tree costs in the main window: the tree's selection fills the grid, both are painted.
void TreeAndGridSelect(benchmark::State& state) {
    const DomNode element = Element(state);
    QObject connection;
    QObject::connect(&Tree(), &TModelTreeFram::OnSelectElement, &connection,
                     [](TModelTreeFram*, const DomNode& node, const QString& nodeType) {
                         if (nodeType == QStringLiteral("modelelement")) {
                             Grid().SetModelElement(node);
                         } else {
                             Grid().ClearGrid();
                         }
                     });
    for (auto _ : state) {
        state.PauseTiming();
        SelectOther(element);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // Each view painted once, as the next pass of the event loop would.
        Tree().SelectElement(element, false);
        benchmark::DoNotOptimize(Tree().ModelTree->viewport()->grab());
        benchmark::DoNotOptimize(Grid().MetadataTree->viewport()->grab());
    }
    state.SetLabel(std::string("tree selection + grid, painted, ") + Kind(state));
}

BENCHMARK(WalkModel)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSelect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(GridRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(GridSelect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeAndGridSelect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
