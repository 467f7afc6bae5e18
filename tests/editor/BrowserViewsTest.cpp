// The browser pages of the main window on a real model: the XML page shows the selected element as it is saved, the
// RDF page the model as it is exported, the UML page the package of the selection, whose links lead back into the
// tree and which is exported as the test tool would write it. Pages are read back from the browser itself.

#include "BrowserView.h"
#include "CodePage.h"
#include "CombinedValidator.h"
#include "Constants.h"
#include "Diagram.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "ModelIO.h"
#include "ModelTreeFrame.h"
#include "RoadSupport.h"
#include "SourceText.h"
#include "SourceView.h"
#include "UMLView.h"
#include "XmlHelpers.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <climits>
#include <vector>

#include <unistd.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

QString plainText(QWebEngineView* browser) {
    QString result;
    bool done = false;
    browser->page()->toPlainText([&](const QString& text) {
        result = text;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return result;
}

// PlantUML numbers some of the points it draws through a counter of the process, and names each link after its
// text's MD5: two drawings of one diagram in two processes compare after renumbering those points in order.
QString comparableSvg(const QByteArray& svg) {
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression point(QStringLiteral("apoint\\d+"));
    static const QRegularExpression md5(QStringLiteral("MD5=\\[[0-9a-f]+\\]"));
    QHash<QString, QString> renamed;
    QString result;
    qsizetype last = 0;
    for (auto it = point.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        auto name = renamed.constFind(match.captured());
        if (name == renamed.constEnd()) {
            name = renamed.insert(match.captured(), QStringLiteral("apoint#%1").arg(renamed.size()));
        }
        result += text.mid(last, match.capturedStart() - last) + name.value();
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result.replace(md5, QStringLiteral("MD5=[]"));
}

// An element as the names, attributes, texts and comments it holds; namespace declarations and the blanks that
// indent it do not count.
QString canonical(const DomNode& node) {
    switch (node.nodeType()) {
    case DomNodeType::Element: {
        QStringList attributes;
        for (const DomNode& attribute : node.attributes()) {
            attributes.append(u'{' + attribute.namespaceUri() + u'}' + attribute.localName() + u'=' + attribute.text());
        }
        attributes.sort();
        QString text = u'{' + node.namespaceUri() + u'}' + node.localName() + u'[' + attributes.join(u' ') + u']';
        for (const DomNode& child : node.childNodes()) {
            text += canonical(child);
        }
        return u'(' + text + u')';
    }
    case DomNodeType::Comment:
        return QStringLiteral("<!--") + node.text() + QStringLiteral("-->");
    default:
        return node.text().trimmed();
    }
}

// The temporary folder for the test's life: the page files it finds there are the window's own.
class TemporaryFolder {
public:
    TemporaryFolder() : old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir.path())); }
    ~TemporaryFolder() {
        if (old.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", old);
        }
    }
    QStringList pageFiles() const {
        return QDir(dir.path()).entryList({u'*' + TemporaryPageSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    }

private:
    QTemporaryDir dir;
    QByteArray old;
};

class BrowserPages : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const QString model = realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml"));
        SKIP_WITHOUT_REAL_DATA(model);
        window = start(true);
        ASSERT_NE(window, nullptr);
        openThroughDialog(*window, model);
        ASSERT_TRUE(window->IsModelOpen());
        takeDialogTexts();
        tree = window->findChild<TModelTreeFram*>(QStringLiteral("ModelTree"));
        pages = window->findChild<QTabWidget*>(QStringLiteral("ViewPageControl"));
        ASSERT_TRUE(tree && pages);
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QWidget* page(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    DomNode named(const QString& kind, const QString& naam) const {
        for (const DomNode& element : window->ModelDoc().selectNodes(QStringLiteral("//mim:") + kind)) {
            if (SelectNodeText(element, QStringLiteral("mim:naam")) == naam) {
                return element;
            }
        }
        return {};
    }

    // The model has five relation roles without the name they must have: a modeller fills them in.
    void fillMissingRoleNames() {
        TCombinedValidator validator(window->ModelDoc(), GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE")));
        validator.ValidateAll();
        ASSERT_EQ(validator.CriticalErrorCount(), 5);
        for (const TValidationResult& result : validator.ValidationResults()) {
            if (result.IsCritical()) {
                DomNode naam = result.Element();
                ASSERT_EQ(naam.localName(), QStringLiteral("naam"));
                naam.setText(QStringLiteral("bron"));
            }
        }
    }

    // The model as the window holds it, saved as MIM XML: the test tool's source, with the window's ids.
    QString windowModelFile() {
        const QString path = out(QStringLiteral("window-model.xml"));
        WriteUserFile(path, SerializeModel(window->ModelDoc(), mtXML));
        return path;
    }

    // Runs `gesture` and waits until the view's browser has completed a navigation; every page it completed is
    // remembered.
    bool navigates(TBrowserView* view, const std::function<void()>& gesture) {
        int before = static_cast<int>(completed.size());
        const QMetaObject::Connection connection = QObject::connect(view, &TBrowserView::NavigationCompleted, view,
                                                                    [this](const QUrl& url) { completed.append(url); });
        gesture();
        const bool done = waitUntil([&] { return completed.size() > before; });
        QObject::disconnect(connection);
        return done;
    }

    // Runs `gesture`, which refreshes the UML page, and waits until the page shows what was drawn: the drawing ends
    // after the gesture, and only then does the page go to it.
    bool drawsDiagram(TBrowserView* view, const std::function<void()>& gesture) {
        QList<QUrl> ended;
        const QMetaObject::Connection connection = QObject::connect(view, &TBrowserView::NavigationCompleted, view,
                                                                    [&](const QUrl& url) { ended.append(url); });
        const QUrl before = view->Browser()->url();
        gesture();
        const bool done = waitUntil([&] {
            const QUrl shown = view->Browser()->url();
            return shown != before && ended.contains(shown);
        });
        QObject::disconnect(connection);
        return done;
    }

    // Runs `gestures` without waiting in between, then waits until the view's browser has completed the navigation
    // to the page it shows last.
    bool showsLastPage(TBrowserView* view, const std::function<void()>& gestures) {
        QList<QUrl> ended;
        const QMetaObject::Connection connection = QObject::connect(view, &TBrowserView::NavigationCompleted, view,
                                                                    [&](const QUrl& url) { ended.append(url); });
        gestures();
        const bool done = waitUntil([&] { return ended.contains(view->Browser()->url()); });
        QObject::disconnect(connection);
        return done && !plainText(view->Browser()).isEmpty();
    }

    std::unique_ptr<TMainForm> window;
    TModelTreeFram* tree = nullptr;
    QTabWidget* pages = nullptr;
    QList<QUrl> completed;
};

using BrowserPagesWithoutModel = RoadTest;

TEST_F(BrowserPagesWithoutModel, SourcePagesGetTheirBrowserButShowNothing) {
    std::unique_ptr<TMainForm> window = start();
    ASSERT_NE(window, nullptr);
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("ViewPageControl"));
    for (const char* name : {"XMLView", "RDFView"}) {
        auto* view = window->findChild<TSourceView*>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->BrowserView->Browser(), nullptr);
        pages->setCurrentWidget(view->parentWidget());
        QWebEngineView* browser = view->BrowserView->Browser();
        ASSERT_NE(browser, nullptr) << name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(browser->url().isEmpty() || browser->url() == QUrl(QStringLiteral("about:blank"))) << name;
        // No menu on a right click; the developer tools stay shut.
        EXPECT_EQ(browser->contextMenuPolicy(), Qt::NoContextMenu);
        EXPECT_EQ(browser->page()->devToolsPage(), nullptr);
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

// "Kopieer alle tekst" on a page that shows nothing (no model open) copies nothing: what the clipboard held stays, as
// a copy of an empty selection leaves it.
TEST_F(BrowserPagesWithoutModel, CopyAllOfAnEmptyPageLeavesTheClipboardAsItWas) {
    std::unique_ptr<TMainForm> window = start();
    ASSERT_NE(window, nullptr);
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("ViewPageControl"));
    for (const auto& [name, copyAll] :
         {std::pair{"XMLView", "CopyAllTextFromXMLView"}, {"RDFView", "CopyAllTextRDFView"}}) {
        SCOPED_TRACE(name);
        auto* view = window->findChild<TSourceView*>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr);
        pages->setCurrentWidget(view->parentWidget());
        QWebEngineView* browser = view->BrowserView->Browser();
        ASSERT_NE(browser, nullptr);
        QGuiApplication::clipboard()->setText(QStringLiteral("wat de modelleur kopieerde"));
        window->findChild<QAction*>(QString::fromLatin1(copyAll))->trigger();
        // The page answers its requests for text in turn: once this one is answered, the copy's has been.
        EXPECT_EQ(plainText(browser), QString());
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("wat de modelleur kopieerde"));
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

// A page of many parts, with what could break out of the page or of a part: shown and highlighted as the text it is.
TEST_F(BrowserPagesWithoutModel, CodePageShowsEveryLineOfHostileTextLiterally) {
    const TemporaryFolder temp;
    TBrowserView view;
    view.resize(800, 600);
    view.CreateBrowser();
    view.show();
    const QString breakOut = QStringLiteral(
        "</span></code></pre><script>window.injected = 1;</script><img src=\"x\" onerror=\"window.injected = 2\">"
        "&#10;&amp;\u00a0\t\u2028");
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<a>\n");
    QString turtle = QStringLiteral("@prefix : <http://x/y#> .\n");
    for (int line = 0; line < 130; ++line) {
        xml += QStringLiteral("  <b n=\"%1\">%2</b>\n").arg(line).arg(HtmlEscape(breakOut));
        turtle += QStringLiteral(":s%1 :p \"%2\" .\n").arg(line).arg(QString(breakOut).replace(u'"', u'\''));
        if (line % 40 == 0) {
            // Empty lines, and tokens over lines, where a part would end.
            xml += QStringLiteral("\n\n<!-- a\n\n") + HtmlEscape(breakOut) + QStringLiteral("\n-->\n");
            turtle += QStringLiteral("\n\n:t%1 :q \"\"\"a\n\n").arg(line) + breakOut + QStringLiteral("\n\"\"\" .\n");
        }
    }
    xml += QStringLiteral("</a>\n");
    for (const auto& [language, code] : {std::pair{QStringLiteral("xml"), xml}, {QStringLiteral("turtle"), turtle}}) {
        SCOPED_TRACE(language.toStdString());
        ASSERT_GT(SplitCodeIntoParts(code, language).size(), 1);
        QList<QUrl> ended;
        const QMetaObject::Connection connection =
            QObject::connect(&view, &TBrowserView::NavigationCompleted, [&](const QUrl& url) { ended.append(url); });
        view.ShowCodePage(BuildCodeViewHtml(code, language));
        ASSERT_TRUE(waitUntil([&] { return ended.contains(view.Browser()->url()); }));
        QObject::disconnect(connection);
        ASSERT_TRUE(waitUntil([&] {
            return RunScript(view.Browser(),
                             QStringLiteral("document.querySelector('pre > code').hasAttribute('data-highlighted')"))
                .toBool();
        }));
        // The page's text, as the browser's own copy gives it too: a no-break space as a blank.
        EXPECT_EQ(plainText(view.Browser()), QString(code).replace(QChar(0xa0), u' '));
        EXPECT_EQ(RunScript(view.Browser(), QStringLiteral("typeof window.injected")).toString(),
                  QStringLiteral("undefined"));
        EXPECT_EQ(
            RunScript(view.Browser(), QStringLiteral("document.querySelectorAll('img, pre script').length")).toInt(),
            0);
        EXPECT_GT(RunScript(view.Browser(), QStringLiteral("document.querySelectorAll('pre .token').length")).toInt(),
                  500);
        // One number for every line, the last one's the number of lines.
        EXPECT_EQ(RunScript(view.Browser(), QStringLiteral("Array.from(document.querySelectorAll('.code-part'))"
                                                           ".map(part => part.dataset.numbers).join('\\n')"
                                                           ".split('\\n').pop()"))
                      .toString(),
                  QString::number(code.count(u'\n')));
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(BrowserPagesWithoutModel, StartRemovesTheTemporaryFilesThatAKilledRunLeft) {
    const TemporaryFolder temp;
    const QString left =
        QDir::temp().filePath(QStringLiteral("trevolo-%1-aZ09xQ").arg(INT_MAX - 1) + TemporaryPageSuffix);
    WriteTextFile(left, QStringLiteral("<pre>model text</pre>"));
    ASSERT_EQ(temp.pageFiles().size(), 1);
    // A copy of the model that a killed run left, and one of a run still going (this one).
    const QString leftCopy = QDir::temp().filePath(QStringLiteral("trevolo-model-%1-aZ09xQ.xml").arg(INT_MAX - 1));
    const QString runningCopy = QDir::temp().filePath(QStringLiteral("trevolo-model-%1-aZ09xQ.xml").arg(getpid()));
    WriteTextFile(leftCopy, QStringLiteral("<model/>"));
    WriteTextFile(runningCopy, QStringLiteral("<model/>"));
    std::unique_ptr<TMainForm> window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(temp.pageFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(leftCopy));
    EXPECT_TRUE(QFile::exists(runningCopy));
}

TEST_F(BrowserPages, XmlPageShowsTheSelectedElementAsItIsSaved) {
    const DomNode fiets = named(QStringLiteral("Objecttype"), QStringLiteral("Fiets"));
    ASSERT_FALSE(fiets.isNull());
    tree->SelectElement(fiets, false);
    auto* view = window->findChild<TSourceView*>(QStringLiteral("XMLView"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->BrowserView->Browser(), nullptr);

    // The first visit makes the browser, which shows the page as soon as it is there.
    ASSERT_TRUE(navigates(view->BrowserView, [&] { pages->setCurrentWidget(page("XMLViewTabSheet")); }));
    QWebEngineView* browser = view->BrowserView->Browser();
    ASSERT_NE(browser, nullptr);
    const QString text = plainText(browser);

    const QString saved = out(QStringLiteral("saved.xml"));
    ASSERT_EQ(Modelpipe({"save", windowModelFile(), saved}), 0);
    const DomNode expected = FindElementById(LoadDocumentFromFile(saved), fiets.attribute(QStringLiteral("id")));
    ASSERT_FALSE(expected.isNull());
    const DomDocument shown = LoadDocumentFromString(text);
    EXPECT_EQ(shown.documentElement().localName(), QStringLiteral("Objecttype"));
    EXPECT_EQ(canonical(shown.documentElement()), canonical(expected));

    // Highlighted as XML, a part at a time, with a number for every line drawn beside the text.
    ASSERT_TRUE(waitUntil([&] {
        return RunScript(browser,
                         QStringLiteral("document.querySelector('pre > code').hasAttribute('data-highlighted')"))
            .toBool();
    }));
    EXPECT_GT(
        RunScript(browser, QStringLiteral("document.querySelectorAll('code.language-xml .token.tag').length")).toInt(),
        100);
    QStringList numbers;
    for (int line = 1; line <= text.trimmed().count(u'\n') + 1; ++line) {
        numbers.append(QString::number(line));
    }
    EXPECT_EQ(RunScript(browser, QStringLiteral("Array.from(document.querySelectorAll('pre > code > .code-part'))"
                                                ".map(part => part.dataset.numbers).join('\\n')"))
                  .toString(),
              numbers.join(u'\n'));

    // Back on the page after another one: shown again at once, for the selection of that moment.
    const DomNode batterij = named(QStringLiteral("Objecttype"), QStringLiteral("Batterij"));
    tree->SelectElement(batterij, false);
    ASSERT_TRUE(navigates(view->BrowserView, [&] {
        pages->setCurrentWidget(page("ReferencesTabSheet"));
        pages->setCurrentWidget(page("XMLViewTabSheet"));
    }));
    EXPECT_EQ(LoadDocumentFromString(plainText(browser)).documentElement().attribute(QStringLiteral("id")),
              batterij.attribute(QStringLiteral("id")));

    // Every page was shown from a temporary page file, gone once it had loaded.
    ASSERT_EQ(completed.size(), 2);
    for (const QUrl& url : completed) {
        EXPECT_TRUE(url.toLocalFile().endsWith(TemporaryPageSuffix)) << url.toString().toStdString();
        EXPECT_FALSE(QFile::exists(url.toLocalFile())) << url.toString().toStdString();
    }

    // Find: the bar opens and the word typed is found and highlighted in the page.
    QList<QWebEngineFindTextResult> found;
    QObject::connect(browser->page(), &QWebEnginePage::findTextFinished,
                     [&](const QWebEngineFindTextResult& result) { found.append(result); });
    action("XMLViewFindAction")->trigger();
    EXPECT_TRUE(view->BrowserView->FindBar->isVisible());
    view->BrowserView->FindEdit->setText(QStringLiteral("Batterij"));
    ASSERT_TRUE(waitUntil([&] { return !found.isEmpty(); }));
    EXPECT_GE(found.last().numberOfMatches(), 1);
    EXPECT_EQ(found.last().activeMatch(), 1);
    view->BrowserView->FindCloseButton->click();
    EXPECT_FALSE(view->BrowserView->FindBar->isVisible());

    // Copy all: the whole text on the clipboard, and no selection left in the page.
    QGuiApplication::clipboard()->clear();
    action("CopyAllTextFromXMLView")->trigger();
    ASSERT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), plainText(browser).trimmed());
    EXPECT_EQ(RunScript(browser, QStringLiteral("window.getSelection().toString()")).toString(), QString());
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(BrowserPages, RdfPageShowsTheExportedModelInTheChosenSerialisation) {
    auto* view = window->findChild<TSourceView*>(QStringLiteral("RDFView"));
    ASSERT_NE(view, nullptr);
    // With critical findings the page is refused; the browser is made all the same.
    pages->setCurrentWidget(page("RDFViewTabSheet"));
    EXPECT_EQ(takeDialogTexts(), QStringList{RdfViewRefusedMessage});
    QWebEngineView* browser = view->BrowserView->Browser();
    ASSERT_NE(browser, nullptr);

    fillMissingRoleNames();
    const QString source = windowModelFile();
    const QSet<QString> ids = ModelIdsOf(window->ModelDoc());
    QComboBox* formats = view->FormatComboBox;
    ASSERT_EQ(formats->objectName(), QStringLiteral("RDFSelectionComboBox"));
    // Every entry but the first is chosen in the list, which shows it at once; the first comes last.
    for (const int entry : {1, 2, 3, 4, 0}) {
        const QString format = formats->itemData(entry).toString();
        SCOPED_TRACE(format.toStdString());
        ASSERT_TRUE(navigates(view->BrowserView, [&] { formats->setCurrentIndex(entry); }));
        const QString pipe = out(QStringLiteral("pipe.") + format);
        ASSERT_EQ(Modelpipe({"export", source, format, pipe}), 0);
        const QStringList graph = ModelGraphOf(plainText(browser), format, ids);
        EXPECT_GT(graph.size(), 500);
        EXPECT_EQ(graph, ModelGraphOf(TextFileOf(pipe), format, ids));
        const QString language = entry == 0 ? QStringLiteral("xml") : QStringLiteral("turtle");
        EXPECT_EQ(RunScript(browser, QStringLiteral("document.querySelector('pre code').className")).toString(),
                  QStringLiteral("language-") + language);
        // The Turtle grammar arrives after the page, from the program's own resources.
        EXPECT_TRUE(waitUntil([&] {
            return RunScript(browser, QStringLiteral("document.querySelectorAll('pre code .token').length")).toInt() >
                   100;
        }));
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());

    // A critical finding again: refused, and the browser keeps the page it had.
    const QUrl shown = browser->url();
    named(QStringLiteral("Objecttype"), QStringLiteral("Fiets"))
        .selectSingleNode(QStringLiteral("mim:naam"))
        .setText(QString());
    action("RDFViewRefreshAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{RdfViewRefusedMessage});
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->url(), shown);
    for (const QUrl& url : completed) {
        EXPECT_FALSE(QFile::exists(url.toLocalFile())) << url.toString().toStdString();
    }
}

TEST_F(BrowserPages, NoPageFileOutlivesThePagesItWasWrittenFor) {
    const TemporaryFolder temp;
    auto* xml = window->findChild<TSourceView*>(QStringLiteral("XMLView"));
    auto* rdf = window->findChild<TSourceView*>(QStringLiteral("RDFView"));
    ASSERT_TRUE(xml && rdf);
    fillMissingRoleNames();
    ASSERT_TRUE(navigates(xml->BrowserView, [&] { pages->setCurrentWidget(page("XMLViewTabSheet")); }));
    ASSERT_TRUE(navigates(rdf->BrowserView, [&] { pages->setCurrentWidget(page("RDFViewTabSheet")); }));
    ASSERT_TRUE(temp.pageFiles().isEmpty());
    QComboBox* formats = rdf->FormatComboBox;

    // Each time the next page is asked for before the one before it has loaded.
    const struct {
        const char* name;
        TSourceView* view;
        std::function<void()> gestures;
    } cases[] = {
        {"Ververs XML twice", xml,
         [&] {
             action("XMLViewRefreshAction")->trigger();
             action("XMLViewRefreshAction")->trigger();
         }},
        {"Ververs XML five times", xml,
         [&] {
             for (int i = 0; i < 5; ++i) {
                 action("XMLViewRefreshAction")->trigger();
             }
         }},
        {"format chosen during a refresh", rdf,
         [&] {
             action("RDFViewRefreshAction")->trigger();
             formats->setCurrentIndex(1);
         }},
        {"Up Up Up in the format list", rdf,
         [&] {
             formats->setCurrentIndex(4);
             for (const int entry : {3, 2, 1}) {
                 formats->setCurrentIndex(entry);
             }
         }},
        {"quick page changes", xml,
         [&] {
             for (int i = 0; i < 3; ++i) {
                 pages->setCurrentWidget(page("RDFViewTabSheet"));
                 pages->setCurrentWidget(page("XMLViewTabSheet"));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showsLastPage(c.view->BrowserView, c.gestures));
        // The other view may still be loading a page of its own: wait for both to settle.
        EXPECT_TRUE(waitUntil([&] { return temp.pageFiles().isEmpty(); })) << temp.pageFiles().join(u' ').toStdString();
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());

    // A page still loading when the model closes, and when the window closes.
    action("XMLViewRefreshAction")->trigger();
    action("RDFViewRefreshAction")->trigger();
    dialogs.answers = {true, true, true};
    ASSERT_TRUE(window->CloseModel());
    QCoreApplication::processEvents();
    EXPECT_TRUE(temp.pageFiles().isEmpty()) << temp.pageFiles().join(u' ').toStdString();
    openThroughDialog(*window, realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml")));
    pages->setCurrentWidget(page("XMLViewTabSheet"));
    action("XMLViewRefreshAction")->trigger();
    window.reset();
    EXPECT_TRUE(temp.pageFiles().isEmpty()) << temp.pageFiles().join(u' ').toStdString();
}

// The two source pages as a user reaches them with the mouse and the keyboard, the browser never clicked into.
TEST_F(BrowserPages, CopyAllAndFindWorkWithoutClickingIntoThePage) {
    fillMissingRoleNames();
    const struct {
        const char* sheet;
        const char* view;
        const char* copyAll;
    } cases[] = {
        {"XMLViewTabSheet", "XMLView", "CopyAllTextFromXMLView"},
        {"RDFViewTabSheet", "RDFView", "CopyAllTextRDFView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        auto* view = window->findChild<TSourceView*>(QString::fromLatin1(c.view));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(navigates(view->BrowserView, [&] { pages->setCurrentWidget(page(c.sheet)); }));
        QWebEngineView* browser = view->BrowserView->Browser();
        const QString text = plainText(browser);
        ASSERT_GT(text.size(), 1000);
        // The page's text is the code, every line of it, whatever parts the page shows it in (the RDF gives the
        // elements without an id fresh UUIDs each time it is made).
        static const QRegularExpression uuid(QStringLiteral("urn:uuid:[0-9a-f-]{36}"));
        const QString code = view->FormatComboBox == nullptr
                                 ? XmlViewText(window->ModelDoc(), tree->SelectedElement())
                                 : RdfViewText(window->ModelDoc(), view->SelectedFormat()).Text;
        EXPECT_EQ(QString(text).replace(uuid, QStringLiteral("urn:uuid:*")),
                  QString(code).replace(uuid, QStringLiteral("urn:uuid:*")));

        // The first copy puts the whole text on the clipboard, and leaves no selection in the page.
        QGuiApplication::clipboard()->clear();
        action(c.copyAll)->trigger();
        waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); });
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        EXPECT_TRUE(waitUntil(
            [&] { return RunScript(browser, QStringLiteral("window.getSelection().rangeCount")).toInt() == 0; }));

        // F3 pressed in the page opens the find bar, as the find button does.
        EXPECT_FALSE(view->BrowserView->FindBar->isVisible());
        browser->setFocus();
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == browser || browser->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_F3);
        EXPECT_TRUE(view->BrowserView->FindBar->isVisible());
        EXPECT_TRUE(view->BrowserView->FindEdit->hasFocus());
        view->BrowserView->FindCloseButton->click();
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

// "Kopieer alle tekst" at once after another serialisation was chosen copies the text of the one chosen, not that of
// the page before it, which the browser shows until the new one has loaded.
TEST_F(BrowserPages, CopyAllRightAfterAFormatChangeCopiesTheFormatChosen) {
    fillMissingRoleNames();
    auto* view = window->findChild<TSourceView*>(QStringLiteral("RDFView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(navigates(view->BrowserView, [&] { pages->setCurrentWidget(page("RDFViewTabSheet")); }));
    QComboBox* formats = view->FormatComboBox;
    // The RDF gives the elements without an id fresh UUIDs each time it is made.
    static const QRegularExpression uuid(QStringLiteral("urn:uuid:[0-9a-f-]{36}"));
    for (const QString& format : {QStringLiteral("turtle"), QStringLiteral("n-triples"), QStringLiteral("rdf-xml")}) {
        SCOPED_TRACE(format.toStdString());
        QGuiApplication::clipboard()->clear();
        formats->setCurrentIndex(formats->findData(format));
        action("CopyAllTextRDFView")->trigger();
        ASSERT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
        EXPECT_EQ(QGuiApplication::clipboard()->text().replace(uuid, QStringLiteral("urn:uuid:*")),
                  RdfViewText(window->ModelDoc(), format).Text.replace(uuid, QStringLiteral("urn:uuid:*")));
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(BrowserPages, PagesRunInDutch) {
    auto* view = window->findChild<TSourceView*>(QStringLiteral("XMLView"));
    ASSERT_TRUE(navigates(view->BrowserView, [&] { pages->setCurrentWidget(page("XMLViewTabSheet")); }));
    // What the page's own scripts see: the browser's language, and the format of numbers and dates it follows.
    EXPECT_EQ(RunScript(view->BrowserView->Browser(),
                        QStringLiteral("[navigator.language, Intl.DateTimeFormat().resolvedOptions().locale, "
                                       "(1234.5).toLocaleString()].join(' ')"))
                  .toString(),
              QStringLiteral("nl-NL nl-NL 1.234,5"));
}

// The engine reads the switches after --webEngineArgs only while its variable is not set: giving it the language
// through the variable must take those switches along, or a --no-sandbox given there would be lost.
TEST(BrowserLanguage, KeepsTheEnginesOwnSwitches) {
    const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
    struct Case {
        const char* name;
        const char* variable; // nullptr: not set
        std::vector<const char*> arguments;
        QByteArray expected;
    };
    const Case cases[] = {
        {"nothing given", nullptr, {"trevolo"}, "--lang=nl-NL"},
        {"switches on the command line",
         nullptr,
         {"trevolo", "model.xml", "--webEngineArgs", "--no-sandbox"},
         "--no-sandbox --lang=nl-NL"},
        {"the variable wins over the command line",
         "--disable-gpu",
         {"trevolo", "--webEngineArgs", "--no-sandbox"},
         "--disable-gpu --lang=nl-NL"},
        {"the language given already", "--lang=nl-NL", {"trevolo"}, "--lang=nl-NL"},
    };
    for (const Case& c : cases) {
        if (c.variable != nullptr) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.variable);
        } else {
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        }
        std::vector<char*> argv;
        for (const char* argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument));
        }
        SetBrowserLanguage(int(argv.size()), argv.data());
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.expected) << c.name;
    }
    if (wasSet) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
    } else {
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
}

TEST_F(BrowserPages, UmlPageDrawsThePackageAndLeadsBackToTheTree) {
    auto* view = window->findChild<TUMLView*>(QStringLiteral("UMLView"));
    ASSERT_NE(view, nullptr);
    QWebEngineView* browser = view->BrowserView->Browser();
    ASSERT_NE(browser, nullptr);
    const DomNode inventaris = named(QStringLiteral("Domein"), QStringLiteral("Inventaris"));
    tree->SelectElement(inventaris, false);
    action("UMLViewRefreshAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{DiagramRefusedMessage});

    fillMissingRoleNames();
    ASSERT_TRUE(drawsDiagram(view->BrowserView, [&] { action("UMLViewRefreshAction")->trigger(); }));
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    const QString puml =
        MakeScopeDiagram(window->ModelDoc(), TDiagramScope::PackageOfSelection, inventaris, DomNodeList());
    QStringList linked;
    static const QRegularExpression link(QRegularExpression::escape(DiagramLinkBase) +
                                         QStringLiteral("#([0-9a-f-]{36})"));
    for (auto it = link.globalMatch(puml); it.hasNext();) {
        linked.append(it.next().captured(1));
    }
    ASSERT_GT(linked.size(), 20);

    // One link per drawn element, each to an element of the model.
    QStringList hrefs =
        RunScript(browser,
                  QStringLiteral("Array.from(document.querySelectorAll('svg a')).map(a => a.getAttribute('href') "
                                 "|| a.getAttribute('xlink:href'))"))
            .toStringList();
    QStringList ids;
    for (const QString& href : hrefs) {
        ASSERT_TRUE(href.startsWith(DiagramLinkBase + u'#')) << href.toStdString();
        ids.append(href.mid(DiagramLinkBase.size() + 1));
        EXPECT_FALSE(FindElementById(window->ModelDoc(), ids.last()).isNull());
    }
    // A package that the text names twice is drawn once.
    std::sort(ids.begin(), ids.end());
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    EXPECT_EQ(ids, linked);

    // A click on a box selects its element in the tree; the diagram stays.
    const DomNode fiets = named(QStringLiteral("Objecttype"), QStringLiteral("Fiets"));
    const QUrl diagram = browser->url();
    RunScript(browser, QStringLiteral("document.querySelector('svg a[href$=\"#%1\"], svg a[*|href$=\"#%1\"]')"
                                      ".dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}))")
                           .arg(fiets.attribute(QStringLiteral("id"))));
    ASSERT_TRUE(waitUntil([&] { return tree->SelectedElement() == fiets; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->url(), diagram);

    // Zoom: the slider's position in percent, from 25 to 200.
    for (const auto& [position, factor] : {std::pair{25, 0.25}, {200, 2.0}, {10, 0.25}, {500, 2.0}, {100, 1.0}}) {
        view->JvTrackBar->setValue(position);
        EXPECT_DOUBLE_EQ(browser->zoomFactor(), factor) << position;
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

// PlantUML takes a while over a model, and the window answers meanwhile: its event loop turns before the new diagram
// is shown. A name of a million characters is drawn cut, as the diagram's text has it.
TEST_F(BrowserPages, UmlPageAnswersWhileItDraws) {
    auto* view = window->findChild<TUMLView*>(QStringLiteral("UMLView"));
    ASSERT_NE(view, nullptr);
    QWebEngineView* browser = view->BrowserView->Browser();
    ASSERT_NE(browser, nullptr);
    fillMissingRoleNames();
    named(QStringLiteral("Objecttype"), QStringLiteral("Fiets"))
        .selectSingleNode(QStringLiteral("mim:naam"))
        .setText(QString(1000000, u'q'));
    tree->SelectElement(window->ModelDoc().documentElement(), false);

    const QString before = browser->url().toString();
    bool answered = false;
    QString shownWhenAnswered;
    QTimer::singleShot(0, view, [&] {
        answered = true;
        shownWhenAnswered = browser->url().toString();
    });
    ASSERT_TRUE(drawsDiagram(view->BrowserView, [&] { action("UMLViewRefreshAction")->trigger(); }));
    ASSERT_TRUE(answered);
    EXPECT_EQ(shownWhenAnswered, before) << "the window answered only once the diagram was drawn";
    EXPECT_NE(browser->url().toString(), before);
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    const QString drawn = plainText(browser);
    EXPECT_TRUE(drawn.contains(QString(500, u'q') + QChar(0x2026))) << drawn.left(2000).toStdString();
    EXPECT_FALSE(drawn.contains(QString(501, u'q')));
}

TEST_F(BrowserPages, UmlExportWritesWhatTheTestToolWrites) {
    auto* view = window->findChild<TUMLView*>(QStringLiteral("UMLView"));
    ASSERT_NE(view, nullptr);
    QAction* exportAction = action("UMLViewExportAction");
    const QString svg = out(QStringLiteral("diagram.svg"));
    WriteUserFile(svg, QByteArray("old"));

    // Before any diagram there is nothing to export; the file stays as it was.
    fillMissingRoleNames();
    chooser.answers.append({svg, 1});
    exportAction->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{NoDiagramToExportMessage});
    EXPECT_EQ(ReadBytes(svg), QByteArray("old"));
    const TFileDialogRequest& request = chooser.requests.last();
    EXPECT_EQ(request.Title, QStringLiteral("Exporteer UML diagram"));
    EXPECT_EQ(request.Filter, DiagramExportDialogFilter);
    EXPECT_EQ(request.DefaultExt, QStringLiteral("svg"));
    EXPECT_EQ(request.DefaultExtPerEntry, (QStringList{"svg", "png", "puml"}));

    // The whole model (the information model selected), as the test tool draws it.
    tree->SelectElement(window->ModelDoc().documentElement(), false);
    ASSERT_TRUE(drawsDiagram(view->BrowserView, [&] { action("UMLViewRefreshAction")->trigger(); }));
    const QString source = windowModelFile();
    const struct {
        QString chosen;
        int entry;
        QString written;
        QString pipe;
    } cases[] = {
        // The extension is settled before the question about an existing file: this one is asked about.
        {out("diagram.SVG"), 1, svg, out("pipe.svg")},
        {out("diagram"), 2, out("diagram.png"), out("pipe.png")},
        {out("Diagram.PUML"), 3, out("Diagram.puml"), out("pipe.puml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        dialogs.answers = {true};
        chooser.answers.append({c.chosen, c.entry});
        exportAction->trigger();
        EXPECT_EQ(takeDialogTexts(), c.written == svg ? QStringList{OverwriteFileQuestion.arg(svg)} : QStringList());
        ASSERT_EQ(Modelpipe({"diagram", source, c.pipe}), 0);
        if (c.entry == 1) {
            EXPECT_EQ(comparableSvg(ReadBytes(c.written)), comparableSvg(ReadBytes(c.pipe)));
        } else {
            EXPECT_EQ(ReadBytes(c.written), ReadBytes(c.pipe));
        }
    }
    EXPECT_FALSE(QFile::exists(out("diagram.SVG")));
    const QByteArray written = ReadBytes(svg);

    // "Nee" to the question: back to the dialog with the name and entry chosen; cancelled there, nothing is written.
    dialogs.answers = {false};
    chooser.answers.append({out(QStringLiteral("diagram.Svg")), 2});
    const qsizetype shown = chooser.requests.size();
    exportAction->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{OverwriteFileQuestion.arg(svg)});
    ASSERT_EQ(chooser.requests.size(), shown + 2);
    EXPECT_EQ(chooser.requests.last().FileName, out(QStringLiteral("diagram.Svg")));
    EXPECT_EQ(chooser.requests.last().FilterIndex, 2);
    EXPECT_EQ(ReadBytes(svg), written);

    // A critical finding: refused with the diagram's message, the file untouched.
    named(QStringLiteral("Objecttype"), QStringLiteral("Fiets"))
        .selectSingleNode(QStringLiteral("mim:naam"))
        .setText({});
    chooser.answers.append({svg, 1});
    exportAction->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{DiagramRefusedMessage});
    EXPECT_EQ(ReadBytes(svg), written);
}

} // namespace
