#include "WebMessageChannel.h"

#include "BrowserView.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <utility>

namespace trevolo {

// What the page sees as channel.objects.webview: a signal that carries the program's messages and three calls.
class TWebMessageEndpoint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void receive(const QString& message) { emit Received(message); }
    Q_INVOKABLE void listening() { emit Listening(); }
    // The page's listeners have handled the oldest message not yet reported.
    Q_INVOKABLE void delivered() { emit Delivered(); }

signals:
    void message(const QString& data);
    // To the program.
    void Received(const QString& message);
    void Listening();
    void Delivered();
};

namespace {

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("resource %s is missing", qPrintable(path));
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

TWebMessageChannel::TWebMessageChannel(QWebEnginePage* page) : QObject(page) {
    InitWebResources();
    FEndpoint = new TWebMessageEndpoint(this);
    FChannel = new QWebChannel(this);
    FChannel->registerObject(QStringLiteral("webview"), FEndpoint);
    page->setWebChannel(FChannel);

    // Before the page's own scripts run, so that they find window.chrome.webview in place.
    QWebEngineScript script;
    script.setName(QStringLiteral("trevolo-webmessages"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' +
                         readResource(QStringLiteral(":/web/webmessages.js")));
    page->scripts().insert(script);

    connect(FEndpoint, &TWebMessageEndpoint::Received, this, &TWebMessageChannel::WebMessageReceived);
    connect(FEndpoint, &TWebMessageEndpoint::Listening, this, &TWebMessageChannel::PageListening);
    // The channel keeps the order of the messages both ways: the page reports them handled in the order they went.
    connect(FEndpoint, &TWebMessageEndpoint::Delivered, this, [this] {
        if (!FInFlight.isEmpty()) {
            emit WebMessageDelivered(FInFlight.takeFirst());
        }
    });
    // A new document listens anew; what was posted to the old one is gone with it.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        FListening = false;
        FOutbox.clear();
        FInFlight.clear();
    });
}

TWebMessageChannel::~TWebMessageChannel() = default;

void TWebMessageChannel::PostWebMessageAsString(const QString& message) {
    if (!FListening) {
        FOutbox.append(message);
        return;
    }
    Deliver(message);
}

void TWebMessageChannel::PageListening() {
    FListening = true;
    const QStringList waiting = std::exchange(FOutbox, {});
    for (const QString& message : waiting) {
        Deliver(message);
    }
}

void TWebMessageChannel::Deliver(const QString& message) {
    FInFlight.append(message);
    emit FEndpoint->message(message);
}

} // namespace trevolo

#include "WebMessageChannel.moc"
