#include "LoopbackHttpsServer.h"

#include <chrono>

#include <QFile>
#include <QSslSocket>

namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool LoopbackHttpsServer::start(const QString &certificatePem, const QString &keyPem)
{
    m_certificate = QSslCertificate(readFile(certificatePem), QSsl::Pem);
    m_key = QSslKey(readFile(keyPem), QSsl::Rsa, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        qWarning("cannot load the server certificate %s or key %s", qPrintable(certificatePem),
                 qPrintable(keyPem));
        return false;
    }
    if (!listen(QHostAddress::LocalHost)) {
        qWarning("cannot listen: %s", qPrintable(errorString()));
        return false;
    }
    return true;
}

QString LoopbackHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void LoopbackHttpsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::disconnected, this, [this] {
        m_lastAnswerSentNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    });
    if (m_behaviour == Behaviour::NoHandshake)
        return;
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // A client that refuses the certificate aborts the handshake; the server side just lets it go.
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError> &) { socket->abort(); });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
    socket->startServerEncryption();
}

void LoopbackHttpsServer::readRequest(QSslSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QByteArray requestLine = request.left(request.indexOf("\r\n"));
    m_requests.append(requestLine);
    if (m_behaviour == Behaviour::SilentAfterHandshake)
        return;

    const QList<QByteArray> parts = requestLine.split(' ');
    const QByteArray path = parts.size() > 1 ? parts.at(1) : QByteArray();
    Response response;
    if (const auto it = m_responses.constFind(path); it != m_responses.constEnd()) {
        response = *it;
    } else {
        response.status = 404;
        response.reason = "Not Found";
        response.body = "not found\n";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->write(response.body);
    socket->disconnectFromHost();
}
