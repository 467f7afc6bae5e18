// The program's browser profile: a page loads what the program serves itself and nothing else, whatever model text
// it shows asks for (pictures, frames, style sheets, scripts, requests from script, local files).

#include "WebProfile.h"
#include "BrowserView.h"
#include "CodePage.h"
#include "GuiTestSupport.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Builds a page in a view that uses ProgramWebProfile, with a qrc base, whose HTML asks for
// resources from a local test HTTP server, from a folder of local files holding a secret page and
// a FIFO, and from the program's own qrc resources. The test then checks three things: the server
// logged no request, the FIFO was not opened, and the secret text did not reach the page, while
// the qrc script did run. It then navigates the same view, first to a page file made by
// WriteTemporaryPageFile and then to the secret local file, and expects only the first to show its
// text.
TEST(ProgramWebProfile, APageLoadsOnlyWhatTheProgramServes) {
    // QtWebEngine reads this variable when its processes start, so it is set before
    // InitWebResources and before any view or page exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    InitWebResources();
    QTemporaryDir dir;
    const WatchedFifo fifo(dir.filePath(QStringLiteral("fifo")));
    test::WriteTextFile(dir.filePath(QStringLiteral("geheim.html")), QStringLiteral("GEHEIM-7311"));
    TestHttpServer server;
    const QString base = server.baseUrl();
    const QString file = QUrl::fromLocalFile(dir.path()).toString();
    const QString html =
        QStringLiteral(
            "<html><head><link rel='stylesheet' href='%1/stijl.css'><script src='%1/script.js'></script></head><body>"
            "<img src='%1/plaatje.png'><iframe src='%1/pagina.html'></iframe><iframe src='%2/geheim.html'></iframe>"
            "<img src='%2/fifo'><video src='%1/film.mp4'></video><object data='%1/object'></object>"
            "<script>fetch('%1/fetch').catch(function () {}); new Image().src = '%1/beeld';</script>"
            "<script src='qrc:///web/quill/quill.js'></script></body></html>")
            .arg(base, file);

    QWebEngineView view;
    view.setPage(new QWebEnginePage(ProgramWebProfile(), &view));
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    view.setHtml(html, QUrl(QStringLiteral("qrc:///web/pagina.html")));
    view.show();
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    // The program's own script did load.
    EXPECT_EQ(RunScript(&view, QStringLiteral("typeof Quill")).toString(), QStringLiteral("function"));
    // Requests started by script, such as the fetch and the new Image, can still arrive after
    // loadFinished, so the server keeps serving for a while before its log is read.
    server.serveFor(1500);
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(u' ').toStdString();
    EXPECT_FALSE(fifo.opened());
    EXPECT_FALSE(RunScript(&view, QStringLiteral("document.documentElement.outerHTML"))
                     .toString()
                     .contains(QStringLiteral("GEHEIM-7311")));

    // As a whole page, a code view's own temporary page file opens; no other file does.
    const auto shownAt = [&](const QUrl& url) {
        // Reset so that the wait below sees this navigation's loadFinished, not one left over from
        // the previous load.
        loaded = false;
        view.setUrl(url);
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        return RunScript(&view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
    };
    const QUrl pageFile = WriteTemporaryPageFile(QStringLiteral("<html><body>EIGEN-PAGINA</body></html>"));
    EXPECT_EQ(shownAt(pageFile).trimmed(), QStringLiteral("EIGEN-PAGINA"));
    // The page file is removed once it has been shown, so the folder is left as it was before this
    // step.
    QFile::remove(pageFile.toLocalFile());
    EXPECT_FALSE(shownAt(QUrl::fromLocalFile(dir.filePath(QStringLiteral("geheim.html"))))
                     .contains(QStringLiteral("GEHEIM-7311")));
}

} // namespace
