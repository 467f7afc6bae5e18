// From the refresh of a source page to the page shown, for every serialisation the pages offer, on a generated model
// of the size of the largest real model (its N-Triples some 1.8 MB). The text is made as the window makes it, the
// page is written and shown by the view's own browser. Beside the time to the page shown: the time to its first
// colours and to the last, and the longest the page took to answer a script in between (how long highlighting held
// it).
//
// Run from the build folder under a display, as the window draws: DISPLAY=:N QT_QPA_PLATFORM=xcb ./bench_codepage
// (offscreen otherwise). --object_types=N chooses another model size.

#include "Application.h"
#include "BenchSupport.h"
#include "BrowserView.h"
#include "CodePage.h"
#include "Constants.h"
#include "Helpers.h"
#include "ModelPipeline.h"
#include "SourceText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace trevolo;
using namespace trevolo::bench;

namespace {

int objectTypes = 55;

const DomDocument* Model(benchmark::State& state) {
    static DomDocument model;
    static bool made = false;
    if (!made) {
        ModelShape shape;
        shape.objectTypes = objectTypes;
        shape.attributesPerType = 10;
        const QString path = GeneratedModelFile(shape);
        GeneratedFiles().append(path);
        if (!Run(state, [&] { model = OpenMimXmlFile(path, TEditStructureTemplates::Load()); })) {
            return nullptr;
        }
        made = true;
    }
    return &model;
}

// The view in a window of the size the main window gives it.
TBrowserView& View() {
    static auto* view = [] {
        auto* made = new TBrowserView;
        made->resize(1400, 700);
        made->CreateBrowser();
        made->show();
        return made;
    }();
    return *view;
}

// 0: no colours yet, 1: some, 2: all (a page that colours all at once has no parts).
const QString HighlightProbe = QStringLiteral(
    "(() => { const c = document.querySelector('pre > code'); if (!c) return 0;"
    " if (c.hasAttribute('data-highlighted') || (!c.querySelector('.code-part') && c.querySelector('.token'))) "
    "return 2; return c.querySelector('.token') ? 1 : 0; })()");

void SourcePage(benchmark::State& state, const QString& format) {
    const DomDocument* model = Model(state);
    if (!model) {
        return;
    }
    TBrowserView& view = View();
    QWebEngineView* browser = view.Browser();
    double shown = 0;
    double firstColours = 0;
    double allColours = 0;
    double longestAnswer = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        bool completed = false;
        const QMetaObject::Connection connection = QObject::connect(
            &view, &TBrowserView::NavigationCompleted, [&](const QUrl& url) { completed |= url == browser->url(); });
        if (!Run(state, [&] {
                const TSourceText text = format == QStringLiteral("xml")
                                             ? TSourceText{XmlViewText(*model, DomNode()), QStringLiteral("xml")}
                                             : RdfViewText(*model, format);
                characters = text.Text.size();
                view.ShowCodePage(BuildCodeViewHtml(text.Text, text.Language));
            })) {
            return;
        }
        while (!completed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QObject::disconnect(connection);
        const double atShown = clock.nsecsElapsed() / 1e6;
        double atFirst = -1;
        double longest = 0;
        for (int stage = 0; stage < 2;) {
            QElapsedTimer asked;
            asked.start();
            bool answered = false;
            browser->page()->runJavaScript(HighlightProbe, [&](const QVariant& value) {
                stage = value.toInt();
                answered = true;
            });
            while (!answered) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            longest = std::max(longest, asked.nsecsElapsed() / 1e6);
            if (stage >= 1 && atFirst < 0) {
                atFirst = clock.nsecsElapsed() / 1e6;
            }
        }
        const double atAll = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(atShown / 1e3);
        shown += atShown;
        firstColours += atFirst;
        allColours += atAll;
        longestAnswer = std::max(longestAnswer, longest);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = shown / n;
    state.counters["first_colours_ms"] = firstColours / n;
    state.counters["all_colours_ms"] = allColours / n;
    state.counters["longest_answer_ms"] = longestAnswer;
    state.counters["text_MB"] = static_cast<double>(characters) / 1e6;
    state.SetLabel(("refresh to page shown: " + format).toStdString());
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessChosen();
    // Taken out of the arguments before the benchmark library reads them.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--object_types=", 15) == 0) {
            objectTypes = std::atoi(argv[i] + 15);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    PrepareApplicationAttributes(argc, argv);
    QApplication app(argc, argv);
    InitializeConstants();
    SetMessageDialogs(&Dialogs());
    // The Java side starts and compiles the stylesheets before anything is measured.
    RunWarmUp([] {
        RegisterExternalDocuments();
        ModelShape small;
        small.objectTypes = 5;
        const QString path = GeneratedModelFile(small);
        GeneratedFiles().append(path);
        const DomDocument model = OpenMimXmlFile(path, TEditStructureTemplates::Load());
        XmlViewText(model, DomNode());
        for (const TRdfViewFormat& format : RdfViewFormats()) {
            RdfViewText(model, format.Format);
        }
    });
    for (const QString& format : {QStringLiteral("xml"), QStringLiteral("rdf-xml"), QStringLiteral("turtle"),
                                  QStringLiteral("n-triples"), QStringLiteral("n-quads"), QStringLiteral("trig")}) {
        benchmark::RegisterBenchmark(("SourcePage/" + format).toStdString().c_str(),
                                     [format](benchmark::State& state) { SourcePage(state, format); })
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
