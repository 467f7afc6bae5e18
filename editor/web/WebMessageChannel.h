#pragma once

// Web messages between the program and a page in a browser: the page posts and receives strings through
// window.chrome.webview (our script resources/web/webmessages.js, injected into every document of the page), the
// program through this object. The page's side is a web channel object of its own that offers the page nothing
// but those two directions.

#include <QObject>
#include <QString>
#include <QStringList>

class QWebEnginePage;
class QWebChannel;

namespace trevolo {

class TWebMessageEndpoint;

class TWebMessageChannel : public QObject {
    Q_OBJECT
public:
    // Serves the page from now on; its next document gets window.chrome.webview.
    explicit TWebMessageChannel(QWebEnginePage* page);
    ~TWebMessageChannel() override;

    // Posts a string to the page's message listeners. Until the page's document listens, messages wait, in order.
    void PostWebMessageAsString(const QString& message);
    // Whether the document that is shown now listens (and has received every message posted so far).
    bool IsListening() const { return FListening; }

signals:
    // The page posted a string.
    void WebMessageReceived(const QString& message);
    // The page's listeners have handled the message: what they do with it is done.
    void WebMessageDelivered(const QString& message);

private:
    void PageListening();
    void Deliver(const QString& message);

    QWebChannel* FChannel = nullptr;
    TWebMessageEndpoint* FEndpoint = nullptr;
    QStringList FOutbox;
    // Sent, not yet reported handled by the page.
    QStringList FInFlight;
    bool FListening = false;
};

} // namespace trevolo
