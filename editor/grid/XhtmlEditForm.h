#pragma once

#include "XmlHelpers.h"

#include <QDialog>

#include <memory>
#include <vector>

class QEvent;
class QPushButton;
class QWebEngineView;

namespace trevolo {

class TWebMessageChannel;

// "Rich Text Editor": the editor page in a browser, given the metadatum's XHTML as HTML once it has loaded. OK asks
// the page for its content and writes the answer, as XHTML, into the metadata element before the dialog closes;
// "Annuleren", Escape and the close box write nothing. Keys typed before the page shows the content are held and
// typed into it once it does; Alt with a letter types nothing.
class TXhtmlEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit TXhtmlEditDialog(QWidget* owner);
    ~TXhtmlEditDialog() override;

    const DomNode& XHTMLParentElem() const { return FXHTMLParentElem; }
    void SetXHTMLParentElem(const DomNode& value) { FXHTMLParentElem = value; }

    // The two stylesheets, compiled by the first dialog and shared by all for the rest of the run.
    static XslTemplate XhtmlToHtmlTemplate;
    static XslTemplate HtmlToXhtmlTemplate;

    QWebEngineView* Browser() const { return WVBrowser; }
    // The page has been given the content: from then on OK can ask for it back.
    bool IsContentPosted() const { return FContentPosted; }
    // The page's answer has been stored.
    bool IsReady() const { return FIsReady; }
    // Storing it changed the model document.
    bool IsChanged() const { return FChanged; }

    QWidget* ButtonPanel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QWidget* WVWindowParent = nullptr;

public slots:
    // OK: closes once the page's answer is stored; until then asks the page for it and stays open.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WVBrowserAfterCreated();
    void WVBrowserNavigationCompleted(bool ok);
    void WVBrowserWebMessageReceived(const QString& message);
    void ContentShown();

    DomNode FXHTMLParentElem;
    QWebEngineView* WVBrowser = nullptr;
    TWebMessageChannel* FMessages = nullptr;
    QString FPostedContent;
    // Keys for the page that came before it showed the content, in the order they came, with composed texts.
    std::vector<std::unique_ptr<QEvent>> FHeldKeys;
    bool FHoldingKeys = false;
    bool FContentPosted = false;
    bool FAwaitingAnswer = false;
    bool FIsReady = false;
    bool FChanged = false;
    bool FClosed = false;
};

} // namespace trevolo
