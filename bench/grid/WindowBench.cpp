// The grid as the modeller meets it in the main window on a large model: a click on an object type in the tree
// (grid filled, both painted), Down from one row's editor to the next, and one key typed in "Naam" (written,
// shown in the grid and in the tree's caption), each beside one walk over the model. A gesture that still walks
// the whole model costs at least the walk.

#include "Application.h"
#include "BaseMetadataEditFrame.h"
#include "BenchSupport.h"
#include "Constants.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelChanges.h"
#include "ModelGenerator.h"
#include "ModelTreeFrame.h"
#include "RefValue.h"
#include "XmlHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace trevolo;

namespace {

constexpr int ObjectTypes = 5000;

// Posted events (the row editor opening after a selection, keys the editor hands to the grid) and the paints they
// ask for, as the next passes of the event loop would run them.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

struct Window {
    Window() {
        bench::ModelShape shape;
        shape.objectTypes = ObjectTypes;
        shape.attributesPerType = 10;
        TStartUpOptions options;
        options.SplashMilliseconds = 0;
        options.CreateDiagramBrowser = false;
        form = std::move(StartTrevolo(options).MainForm);
        if (!form) {
            qFatal("the main window did not start");
        }
        form->resize(1400, 900);
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            qFatal("the main window did not become active");
        }
        Settle();
        // Another model (a small real one, to see that it keeps its pace) is named by TREVOLO_BENCH_MODEL.
        const QString file = qEnvironmentVariableIsEmpty("TREVOLO_BENCH_MODEL")
                                 ? bench::GeneratedModelFile(shape)
                                 : qEnvironmentVariable("TREVOLO_BENCH_MODEL");
        QElapsedTimer opening;
        opening.start();
        bench::RunWarmUp([&] { form->OpenModel(file, mtXML); });
        openSeconds = double(opening.nsecsElapsed()) / 1e9;
        tree = form->findChild<TModelTreeFram*>(QStringLiteral("ModelTree"));
        grid = form->findChild<TMetadataGrid*>(QStringLiteral("MetadataGrid"));
        if (tree == nullptr || grid == nullptr || !form->IsModelOpen()) {
            qFatal("no tree, grid or model in the main window");
        }
        // An object type in the middle of the model, with an attribute type and a relation type.
        const DomNodeList objecttypes = form->ModelDoc().selectNodes(QStringLiteral(
            "//mim:Objecttype[mim:attribuutsoorten/mim:Attribuutsoort and mim:relatiesoorten/mim:Relatiesoort]"));
        if (objecttypes.isEmpty()) {
            qFatal("no object type with an attribute type and a relation type");
        }
        objecttype = objecttypes[objecttypes.size() / 2];
        // Where each click comes from: another object type.
        const DomNodeList siblings = objecttype.parentNode().childElements();
        neighbour = siblings.value(siblings.indexOf(objecttype) + 1, siblings.value(0));
        naam = objecttype.selectSingleNode(QStringLiteral("mim:naam")).text();
    }

    void select(const DomNode& element) {
        tree->SelectElement(element, false);
        Settle();
    }
    // A click on the row: current and selected, its editor opened once events ran.
    void editRow(const QString& title) {
        for (int row = 0; row < grid->RowCount(); ++row) {
            if (GetEditorAttribute(grid->EditAt(row)->MetadataElement(), QStringLiteral("title")) == title) {
                grid->MetadataTree->selectionModel()->setCurrentIndex(
                    grid->GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Settle();
                return;
            }
        }
        qFatal("no row %s", qPrintable(title));
    }
    void key(Qt::Key key, const QString& text = QString()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            qFatal("nothing has the focus");
        }
        if (text.isEmpty()) {
            QTest::keyClick(focus, key);
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Click, focus, key, text, Qt::NoModifier);
        }
        Settle();
    }

    std::unique_ptr<TMainForm> form;
    TModelTreeFram* tree = nullptr;
    TMetadataGrid* grid = nullptr;
    DomNode objecttype;
    DomNode neighbour;
    QString naam;
    double openSeconds = 0;
};

Window& TheWindow() {
    static Window* window = new Window;
    return *window;
}

void WalkModel(benchmark::State& state) {
    bench::MeasureModelWalk(state, TheWindow().form->ModelDoc().asNode(),
                            "one walk over the model (floor of a whole-model answer)");
}

// The open that the clicks below follow (read, edit structure, ids, answers kept for the clicks), as the window
// did it once before any benchmark ran.
void Open(benchmark::State& state) {
    const double seconds = TheWindow().openSeconds;
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
    state.SetLabel("the model opened in the window, before the first click");
}

// What the open spends on the answers the clicks take from the whole model (ids, names, every list's candidates),
// found in one walk.
void CollectAnswers(benchmark::State& state) {
    const DomDocument doc = TheWindow().form->ModelDoc();
    qsizetype ids = 0;
    for (auto _ : state) {
        TModelAnswers answers(doc);
        answers.Collect();
        ids = answers.Ids().size();
    }
    state.counters["ids"] = double(ids);
    state.SetLabel("the open's one walk for the kept answers");
}

// What an element arriving, leaving or moving costs the kept answers once every list's elements, the ids and the
// names were asked: the object type in the middle of the model reported as moved where it is.
void AnswersAfterMove(benchmark::State& state) {
    Window& w = TheWindow();
    const DomDocument doc = w.form->ModelDoc();
    TModelAnswers answers(doc);
    for (const TRefRule& rule : RefRules()) {
        answers.ElementsOfKinds(rule.Kinds);
    }
    answers.Ids();
    answers.Names().Count(doc, QStringLiteral("Objecttype"), QString());
    for (auto _ : state) {
        answers.ChildrenChanged(w.objecttype);
    }
    state.SetLabel("kept answers brought in line after one element moved");
}

// The element clicked, by the benchmark's argument, of the object type in the middle of the model; and what it is.
DomNode Clicked(const benchmark::State& state) {
    return bench::ElementOfKind(TheWindow().objecttype, state.range(0));
}

std::string ClickedKind(const benchmark::State& state) {
    static const char* const kinds[] = {"an object type", "an attribute type", "a relation type"};
    return kinds[state.range(0)];
}

// A click on the element in the tree, coming from another: the grid's rows, frames and lists made and painted with
// the tree.
void Select(benchmark::State& state) {
    Window& w = TheWindow();
    const DomNode element = Clicked(state);
    const DomNode other = w.neighbour;
    // The sorted candidates of a list are made on the first selection after the model opened or its elements changed
    // (measured below), and kept from then on.
    w.select(element);
    for (auto _ : state) {
        state.PauseTiming();
        w.select(other);
        state.ResumeTiming();
        w.select(element);
    }
    state.counters["rows"] = w.grid->RowCount();
    state.SetLabel("tree click on " + ClickedKind(state) + ", grid filled and painted");
}

// The first click on each kind after the model opened: the elements the grid's lists offer, the ids its references
// point at and the names of a kind were found by the open, in one walk; the click sorts a list's candidates once
// and makes the tree's nodes of the folders it opens.
void FirstSelect(benchmark::State& state) {
    Window& w = TheWindow();
    const DomNode element = Clicked(state);
    for (auto _ : state) {
        w.select(element);
    }
    state.SetLabel("first click on " + ClickedKind(state) + " after the open");
}

// Down in the editor of "Naam": the next row becomes current and its editor opens, painted.
void Down(benchmark::State& state) {
    Window& w = TheWindow();
    w.select(w.objecttype);
    w.editRow(QStringLiteral("Naam"));
    const int naamRow = w.grid->MetadataTree->currentIndex().row();
    for (auto _ : state) {
        w.key(Qt::Key_Down);
        state.PauseTiming();
        if (w.grid->MetadataTree->currentIndex().row() != naamRow + 1) {
            state.SkipWithError("Down did not reach the next row");
            break;
        }
        w.key(Qt::Key_Up);
        state.ResumeTiming();
    }
    state.SetLabel("Down from the Naam row's editor to the next row's");
}

// One letter typed in "Naam": written into the model, the grid's row and the tree's caption painted anew.
void Keystroke(benchmark::State& state) {
    Window& w = TheWindow();
    w.select(w.objecttype);
    w.editRow(QStringLiteral("Naam"));
    // The editor opens with its text selected: the letter goes after it.
    w.key(Qt::Key_End);
    for (auto _ : state) {
        w.key(Qt::Key_X, QStringLiteral("x"));
        state.PauseTiming();
        w.key(Qt::Key_Backspace);
        state.ResumeTiming();
    }
    const DomNode naam = w.objecttype.selectSingleNode(QStringLiteral("mim:naam"));
    if (naam.text() != w.naam) {
        state.SkipWithError("the keys did not land in Naam");
    }
    state.SetLabel("one key typed in Naam, written and painted");
}

BENCHMARK(Open)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkModel)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSelect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
// After the first clicks, whose figures it would disturb.
BENCHMARK(CollectAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK(AnswersAfterMove)->Unit(benchmark::kMillisecond);
BENCHMARK(Select)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Down)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Keystroke)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    trevolo::bench::UseOffscreenUnlessChosen();
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // The window's settings and examples go to a home of its own, not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    trevolo::PrepareApplicationAttributes(argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    trevolo::InitializeConstants();
    trevolo::SetMessageDialogs(&trevolo::bench::Dialogs());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
