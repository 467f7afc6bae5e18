#pragma once

// A browser on one of the view pages: made when the page first needs it, without context menu or developer tools,
// with a find bar of its own. Code pages are shown from temporary files that go as soon as their page has loaded or
// another page takes its place; pages held as text (the diagram) are served from memory, whatever their size.

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QToolBar;
class QVBoxLayout;
class QToolButton;
class QWebEngineView;

namespace trevolo {

// The column of a view page: its parts one below the other, without margins or gaps.
QVBoxLayout* NewViewPageLayout(QWidget* page);
// The tool bar of a view page: icon buttons for the actions, a separator for each null.
QToolBar* NewViewToolBar(QWidget* parent, const QList<QAction*>& actions);

// Registers the scheme of the pages served from memory; must run before the application object exists.
void RegisterBrowserPageScheme();
// The pages' browser runs in Dutch (its messages, and the numbers and dates of the pages' scripts); must run before
// the browser engine starts.
void SetBrowserLanguage(int argc, char** argv);
// The web resources (the highlighter, the rich-text editor's libraries and our page scripts) are part of this static
// library; referencing them keeps them in every program that links it. Harmless to call again.
void InitWebResources();

class TBrowserView : public QWidget {
    Q_OBJECT
public:
    explicit TBrowserView(QWidget* parent = nullptr);
    ~TBrowserView() override;

    // The browser; null until CreateBrowser.
    QWebEngineView* Browser() const { return FBrowser; }
    // Makes the browser and then runs afterCreated; nothing when it exists already or when the browser engine cannot
    // start in this process (BrowserEngineStartProblem).
    void CreateBrowser(const std::function<void()>& afterCreated = {});
    // Asked for every navigation that starts in the browser; false cancels it.
    void SetNavigationStarting(std::function<bool(const QUrl&)> handler) { FNavigationStarting = std::move(handler); }

    // Writes the page to a temporary page file and shows it. Raises EInOutError when it cannot be written.
    void ShowCodePage(const QString& html);
    // Shows the page from memory; no file is written.
    void ShowPage(const QString& html);
    // The empty page.
    void ShowBlank();
    void SetZoomFactor(double factor);
    double ZoomFactor() const;

    // Opens the find bar; the text typed there is highlighted in the page.
    void Find();
    // The page's whole text to the clipboard; the page keeps no selection. While a code page is on its way, its text
    // once it has loaded.
    void CopyAllText();

    // The find bar, reachable for tests.
    QWidget* FindBar = nullptr;
    QLineEdit* FindEdit = nullptr;
    QToolButton* FindNextButton = nullptr;
    QToolButton* FindPreviousButton = nullptr;
    QToolButton* FindCloseButton = nullptr;

signals:
    // A navigation has ended: the page loaded, failed, or gave way to another.
    void NavigationCompleted(const QUrl& url);

private:
    void WVBrowserNavigationCompleted(const QUrl& url);
    // Removes every page file written so far; reports a file that stays when `report`.
    void RemovePageFiles(bool report = true);
    void CopyShownText();
    void FindText(bool backward);
    void CloseFindBar();

    QWebEngineView* FBrowser = nullptr;
    std::function<bool(const QUrl&)> FNavigationStarting;
    QString FPageKey;
    // The page files written and not yet removed; the last one is the page to show.
    QStringList FPageFiles;
    // "Kopieer alle tekst" came while the last page file was loading.
    bool FCopyWhenLoaded = false;
    double FZoomFactor = 1.0;
};

} // namespace trevolo
