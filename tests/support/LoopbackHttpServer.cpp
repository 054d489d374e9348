/*
 * Answers HTTP requests from two tables, redirects and pages, both keyed by the path as it stands
 * in the request line. Each connection gets its own socket, which gathers input until the header
 * is complete, is answered once and is deleted after it disconnects. The tables are read when a
 * request is answered, so later changes to them affect later requests.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

bool LoopbackHttpServer::start()
{
    if (!listen(QHostAddress::LocalHost)) {
        qWarning("cannot listen: %s", qPrintable(errorString()));
        return false;
    }
    return true;
}

QString LoopbackHttpServer::url(const QByteArray &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path));
}

void LoopbackHttpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
}

void LoopbackHttpServer::readRequest(QTcpSocket *socket)
{
    // A header may arrive in several parts, so what came so far is kept on the socket itself.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Bytes that arrive after the answer must not count as a second request.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // A request line without a second word gives an empty path instead of an out-of-range access.
    const QByteArray path = requestLine.value(1);
    m_requests.append(path);

    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray headers;
    // A redirect wins over a page set for the same path.
    if (const auto redirect = m_redirects.constFind(path); redirect != m_redirects.constEnd()) {
        status = "302 Found";
        headers = "Location: " + *redirect + "\r\n";
    } else if (const auto page = m_pages.constFind(path); page != m_pages.constEnd()) {
        body = *page;
    } else {
        status = "404 Not Found";
        body = "<!DOCTYPE html><html><head><title>Not found</title></head><body>Not found</body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\n" + headers +
                  "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written, so the answer is not cut off.
    socket->disconnectFromHost();
}
