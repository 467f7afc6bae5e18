#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace trevolo::test {

// A tiny HTTP/1.0 server on 127.0.0.1 that runs in the test's own thread: the code under test waits in a nested
// event loop, which serves it. Paths not in the table answer 404.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    TestHttpServer();
    QString baseUrl() const;
    quint16 port() const { return m_server.serverPort(); }

    void setAnswer(const QString& path, int status, const QByteArray& body) { m_answers[path] = {status, body}; }
    // Accept connections but never answer (the client must give up by its own time-out).
    void setSilent(bool silent) { m_silent = silent; }
    const QList<QString>& requests() const { return m_requests; }
    // Runs this thread's event loop for the time given, so that a request sent meanwhile is read.
    void serveFor(int milliseconds);

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QList<QString> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    bool m_silent = false;
};

// A port on 127.0.0.1 that refuses connections (it was bound and released again).
quint16 RefusingPort();

} // namespace trevolo::test
