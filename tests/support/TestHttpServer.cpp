/*
 * Serves canned HTTP/1.0 answers on a loopback port the system picks. Each accepted socket is
 * parented to the server object and gathers its bytes in a dynamic property until the blank line
 * that ends the headers arrives. Then the path from the request line is recorded and either
 * answered from the table or, when silent, the socket is held open unanswered. All of it runs in
 * whatever event loop the test's thread spins, such as serveFor's.
 */
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace trevolo::test {

TestHttpServer::TestHttpServer() {
    // Port 0 lets the system choose a free port; port() reads it back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

QString TestHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void TestHttpServer::serveFor(int milliseconds) {
    QElapsedTimer serving;
    serving.start();
    while (serving.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void TestHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) {
        return;
    }
    // From "GET /a HTTP/1.0" the second word, "/a", is the path; a request line of one word
    // records an empty path.
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = firstLine.size() > 1 ? QString::fromUtf8(firstLine.at(1)) : QString();
    m_requests.append(path);
    if (m_silent) {
        m_held.append(socket);
        return;
    }
    const Answer answer = m_answers.value(path, Answer{404, "not found"});
    QByteArray response = "HTTP/1.0 " + QByteArray::number(answer.status) + " X\r\n";
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}

// Binding and then closing leaves a port that was just free and now has no listener, so connecting
// to it is refused.
quint16 RefusingPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace trevolo::test
