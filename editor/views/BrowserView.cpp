#include "BrowserView.h"

#include "CodePage.h"
#include "Dialogs.h"
#include "StartUp.h"
#include "WebProfile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <utility>

// Outside any namespace, as the resource macro needs.
static void initWebResources() {
    Q_INIT_RESOURCE(trevolo_web);
}

namespace trevolo {

namespace {

const QByteArray PageScheme = BrowserPageScheme;

// Pages held as text: a page set from a string may not exceed 2 MB, so every such page is served through this
// scheme instead, from the copy its view keeps here.
class TPageSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    static TPageSchemeHandler& Instance() {
        static auto* handler = new TPageSchemeHandler;
        return *handler;
    }

    void SetPage(const QString& key, const QByteArray& html) { FPages.insert(key, html); }
    void RemovePage(const QString& key) { FPages.remove(key); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto page = FPages.constFind(job->requestUrl().path());
        if (page == FPages.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(page.value());
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    QHash<QString, QByteArray> FPages;
};

void installPageScheme(QWebEngineProfile* profile) {
    if (profile->urlSchemeHandler(PageScheme) == nullptr) {
        profile->installUrlSchemeHandler(PageScheme, &TPageSchemeHandler::Instance());
    }
}

// Navigations are put to the view's handler before they start; the diagram's links end here.
class TBrowserPage : public QWebEnginePage {
public:
    TBrowserPage(std::function<bool(const QUrl&)>* handler, QObject* parent)
        : QWebEnginePage(parent), FHandler(handler) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return !*FHandler || (*FHandler)(url);
    }

private:
    std::function<bool(const QUrl&)>* FHandler;
};

QToolButton* findButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

int pageCounter = 0;

} // namespace

QVBoxLayout* NewViewPageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QToolBar* NewViewToolBar(QWidget* parent, const QList<QAction*>& actions) {
    auto* toolBar = new QToolBar(parent);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    for (QAction* action : actions) {
        if (action == nullptr) {
            toolBar->addSeparator();
            continue;
        }
        toolBar->addAction(action);
        if (QWidget* button = toolBar->widgetForAction(action)) {
            button->setFixedSize(38, 38);
        }
    }
    return toolBar;
}

void InitWebResources() {
    initWebResources();
}

void SetBrowserLanguage(int argc, char** argv) {
    // The engine takes its language from this switch, not from the profile's request header. Once the variable is
    // set the engine no longer reads the switches after --webEngineArgs on the command line, so those move into it.
    const QByteArray language = QByteArrayLiteral("--lang=nl-NL");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        bool engineArgs = false;
        for (int i = 1; i < argc; ++i) {
            if (engineArgs) {
                flags += (flags.isEmpty() ? "" : " ") + QByteArray(argv[i]);
            }
            engineArgs = engineArgs || qstrcmp(argv[i], "--webEngineArgs") == 0;
        }
    }
    if (!flags.split(' ').contains(language)) {
        flags += (flags.isEmpty() ? "" : " ") + language;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void RegisterBrowserPageScheme() {
    QWebEngineUrlScheme scheme(PageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

TBrowserView::TBrowserView(QWidget* parent) : QWidget(parent), FPageKey(QString::number(++pageCounter)) {
    QVBoxLayout* layout = NewViewPageLayout(this);

    FindBar = new QWidget(this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    auto* bar = new QHBoxLayout(FindBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(new QLabel(QStringLiteral("Zoeken:"), FindBar));
    FindEdit = new QLineEdit(FindBar);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setClearButtonEnabled(true);
    FindEdit->setMaximumWidth(320);
    bar->addWidget(FindEdit);
    FindPreviousButton = findButton(FindBar, QStringLiteral("FindPreviousButton"), QStringLiteral("▲"),
                                    QStringLiteral("Vorige (Shift+Enter)"));
    FindNextButton =
        findButton(FindBar, QStringLiteral("FindNextButton"), QStringLiteral("▼"), QStringLiteral("Volgende (Enter)"));
    FindCloseButton =
        findButton(FindBar, QStringLiteral("FindCloseButton"), QStringLiteral("✕"), QStringLiteral("Sluiten (Esc)"));
    bar->addWidget(FindPreviousButton);
    bar->addWidget(FindNextButton);
    bar->addStretch();
    bar->addWidget(FindCloseButton);
    FindBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FindBar->hide();
    layout->addWidget(FindBar);

    connect(FindEdit, &QLineEdit::textChanged, this, [this] { FindText(false); });
    connect(FindEdit, &QLineEdit::returnPressed, this,
            [this] { FindText(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(FindNextButton, &QToolButton::clicked, this, [this] { FindText(false); });
    connect(FindPreviousButton, &QToolButton::clicked, this, [this] { FindText(true); });
    connect(FindCloseButton, &QToolButton::clicked, this, &TBrowserView::CloseFindBar);
    auto* closeOnEscape = new QAction(FindBar);
    closeOnEscape->setShortcut(Qt::Key_Escape);
    closeOnEscape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FindBar->addAction(closeOnEscape);
    connect(closeOnEscape, &QAction::triggered, this, &TBrowserView::CloseFindBar);
}

TBrowserView::~TBrowserView() {
    if (FBrowser != nullptr) {
        TPageSchemeHandler::Instance().RemovePage(FPageKey);
    }
    // No dialog while the window goes.
    RemovePageFiles(false);
}

void TBrowserView::CreateBrowser(const std::function<void()>& afterCreated) {
    if (FBrowser != nullptr || !BrowserEngineStartProblem().isEmpty()) {
        return;
    }
    InitWebResources();
    QWebEngineProfile* profile = ProgramWebProfile();
    installPageScheme(profile);
    FBrowser = new QWebEngineView(this);
    FBrowser->setObjectName(QStringLiteral("Browser"));
    FBrowser->setPage(new TBrowserPage(&FNavigationStarting, FBrowser));
    // No context menu: it would offer navigation and the page's source. Developer tools are never opened; the
    // profile gives no remote debugging port either.
    FBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    FBrowser->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The address of the navigation that ended, not the browser's: that is already the next page's when a page gave
    // way to another.
    connect(FBrowser->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
            WVBrowserNavigationCompleted(info.url());
        }
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(FBrowser, 1);
    FBrowser->setZoomFactor(FZoomFactor);
    if (afterCreated) {
        afterCreated();
    }
}

void TBrowserView::ShowCodePage(const QString& html) {
    if (FBrowser == nullptr) {
        return;
    }
    const QUrl url = WriteTemporaryPageFile(html);
    // The page before, shown or still on its way, is no page to show any more; its navigation may never complete.
    RemovePageFiles();
    FPageFiles.append(url.toLocalFile());
    FBrowser->setUrl(url);
}

void TBrowserView::ShowPage(const QString& html) {
    if (FBrowser == nullptr) {
        return;
    }
    FCopyWhenLoaded = false;
    RemovePageFiles();
    TPageSchemeHandler::Instance().SetPage(FPageKey, html.toUtf8());
    // A new address each time, so the browser fetches the page again instead of keeping the one it had.
    FBrowser->setUrl(
        QUrl(QString::fromLatin1(PageScheme) + u':' + FPageKey + QStringLiteral("?") + QString::number(++pageCounter)));
}

void TBrowserView::ShowBlank() {
    if (FBrowser != nullptr) {
        // Nothing is left to copy.
        FCopyWhenLoaded = false;
        TPageSchemeHandler::Instance().RemovePage(FPageKey);
        RemovePageFiles();
        FBrowser->setUrl(QUrl(QStringLiteral("about:blank")));
    }
}

void TBrowserView::SetZoomFactor(double factor) {
    FZoomFactor = factor;
    if (FBrowser != nullptr) {
        FBrowser->setZoomFactor(factor);
    }
}

double TBrowserView::ZoomFactor() const {
    return FBrowser != nullptr ? FBrowser->zoomFactor() : FZoomFactor;
}

void TBrowserView::WVBrowserNavigationCompleted(const QUrl& url) {
    // Only files this view wrote are removed: whatever else the browser loads stays where it is.
    if (!FPageFiles.isEmpty() && url.isLocalFile() && url.toLocalFile() == FPageFiles.constLast()) {
        RemovePageFiles();
        if (std::exchange(FCopyWhenLoaded, false)) {
            CopyShownText();
        }
    }
    emit NavigationCompleted(url);
}

void TBrowserView::RemovePageFiles(bool report) {
    bool failed = false;
    for (const QString& path : std::exchange(FPageFiles, {})) {
        failed = RemoveTemporaryPageFile(QUrl::fromLocalFile(path)) == TTemporaryPageRemoval::Failed || failed;
    }
    if (failed && report) {
        ShowError(TemporaryPageNotDeletedMessage);
    }
}

void TBrowserView::Find() {
    if (FBrowser == nullptr) {
        return;
    }
    FindBar->show();
    FindEdit->setFocus();
    FindEdit->selectAll();
    if (!FindEdit->text().isEmpty()) {
        FindText(false);
    }
}

void TBrowserView::FindText(bool backward) {
    if (FBrowser == nullptr) {
        return;
    }
    const QWebEnginePage::FindFlags flags =
        backward ? QWebEnginePage::FindFlags(QWebEnginePage::FindBackward) : QWebEnginePage::FindFlags();
    FBrowser->findText(FindEdit->text(), flags);
}

void TBrowserView::CloseFindBar() {
    FindBar->hide();
    if (FBrowser != nullptr) {
        // An empty search takes the highlighting away.
        FBrowser->findText(QString());
        FBrowser->setFocus();
    }
}

void TBrowserView::CopyAllText() {
    if (FBrowser == nullptr) {
        return;
    }
    // Until the page asked for last has loaded, the browser still holds the one before it (another serialisation,
    // another element) while the page's own controls already show what was chosen: that page's text is what is meant.
    if (!FPageFiles.isEmpty()) {
        FCopyWhenLoaded = true;
        return;
    }
    CopyShownText();
}

void TBrowserView::CopyShownText() {
    // The browser's own select-all and copy act on the frame that has the keyboard focus, so they copied nothing
    // while the page had never been clicked into. The page's text is asked for instead and put on the clipboard
    // here; no script of the page is given access to the clipboard. A page without text copies nothing, as the
    // browser's copy of an empty selection does: what the modeller had on the clipboard stays there.
    FBrowser->page()->toPlainText([](const QString& text) {
        if (!text.isEmpty()) {
            QGuiApplication::clipboard()->setText(text);
        }
    });
    FBrowser->page()->runJavaScript(QStringLiteral("window.getSelection().removeAllRanges();"),
                                    QWebEngineScript::ApplicationWorld);
}

} // namespace trevolo
