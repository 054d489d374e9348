/*
 * Serves prepared responses over TLS, or over plain HTTP after startPlain(), and can stall before
 * the handshake or after the request. A connection passes from incomingConnection() through
 * readRequest() to answer(), which sends the head and then draws the body from a BodyStream. The
 * body goes out either in timed pieces or as fast as the client takes it, and the connection
 * closes at its end.
 */
#include "LoopbackHttpsServer.h"

#include <chrono>
#include <memory>

#include <QFile>
#include <QSslSocket>
#include <QTimer>

namespace {
// An unreadable file gives empty bytes, from which start() gets a null certificate or key and so
// fails with its warning.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A body as it goes out: the body itself, then the repeated part up to its bound.
class BodyStream
{
public:
    // repeatedBytes counts only when there is something to repeat, so next() never divides by a
    // zero length. A 10-byte body with repeatedBytes 6 makes 16 bytes in all.
    explicit BodyStream(const LoopbackHttpsServer::Response &response)
        : m_body(response.body), m_repeated(response.repeated),
          m_size(response.body.size() + (response.repeated.isEmpty() ? 0 : response.repeatedBytes))
    {
    }

    bool atEnd() const { return m_position >= m_size; }

    // Returns at most `count` bytes and moves on; at the end it returns none. With a 10-byte body,
    // "abcd" repeated and 6 repeated bytes, next(12) gives the body and "ab"; the following
    // next(12) is cut to 4 bytes and gives "cdab", as the repetition resumes at offset 2.
    QByteArray next(qint64 count)
    {
        count = std::min(count, m_size - m_position);
        QByteArray piece;
        piece.reserve(count);
        while (count > 0) {
            const bool inBody = m_position < m_body.size();
            const QByteArray &source = inBody ? m_body : m_repeated;
            const qint64 offset = inBody ? m_position : (m_position - m_body.size()) % m_repeated.size();
            const qint64 take = std::min<qint64>(count, source.size() - offset);
            piece += source.mid(offset, take);
            m_position += take;
            count -= take;
        }
        return piece;
    }

private:
    QByteArray m_body;
    QByteArray m_repeated;
    qint64 m_size;
    qint64 m_position = 0;
};

// Bytes waiting in a socket before the server sends more: a body without end costs the server no memory.
constexpr qint64 inFlightBytes = 1024 * 1024;
// The bound is checked before each piece, so the waiting bytes can pass it by about one piece.
constexpr qint64 pieceBytes = 64 * 1024;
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

bool LoopbackHttpsServer::startPlain()
{
    // Makes url() say http and incomingConnection() leave out the encryption.
    m_plain = true;
    if (!listen(QHostAddress::LocalHost)) {
        qWarning("cannot listen: %s", qPrintable(errorString()));
        return false;
    }
    return true;
}

QString LoopbackHttpsServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_plain ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(serverPort())
        .arg(path);
}

void LoopbackHttpsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Stamped whenever a connection ends, even one that got no answer, so the value is that of the
    // latest end. The steady clock does not jump when the system time is changed.
    connect(socket, &QSslSocket::disconnected, this, [this] {
        m_lastAnswerSentNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    });
    // The connection is accepted, but nothing is read or sent, so a client waits for a handshake
    // that does not come.
    if (m_behaviour == Behaviour::NoHandshake)
        return;
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // Without startServerEncryption() a QSslSocket works as an ordinary TCP socket, so both modes
    // share the code that follows.
    if (m_plain)
        return;
    // The certificate and key have to be in place before the encryption starts, since the
    // handshake presents them.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // A client that refuses the certificate aborts the handshake; the server side just lets it go.
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError> &) { socket->abort(); });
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
    // The request has been recorded, but the connection stays open without an answer.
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
    answer(socket, response);
}

void LoopbackHttpsServer::answer(QSslSocket *socket, const Response &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // OfBody counts response.body alone, without the repeated part, and Announced sends whatever
    // number the test chose. With any other value there is no length line, and the closing
    // connection marks the end of the body.
    if (response.length == Response::Length::OfBody)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    else if (response.length == Response::Length::Announced)
        head += "Content-Length: " + QByteArray::number(response.announcedLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // Shared because the lambdas below are copied into connections that outlive this call, and all
    // copies must advance the same position.
    const auto stream = std::make_shared<BodyStream>(response);
    // Counts the bytes handed to the socket, not those the client has received.
    // disconnectFromHost() still lets the buffered bytes out before it closes.
    const auto send = [this, socket, stream](qint64 count) {
        const QByteArray piece = stream->next(count);
        m_bodyBytesSent += piece.size();
        socket->write(piece);
        if (stream->atEnd())
            socket->disconnectFromHost();
    };
    // A response without a body ends here, before a timer or a refill is set up for it.
    if (stream->atEnd()) {
        socket->disconnectFromHost();
        return;
    }
    if (response.trickleMs > 0) {
        // As a child of the socket the timer goes with it when a client leaves early. A 10-byte
        // body with trickleBytes 4 goes out as 4, 4 and 2 bytes, the first after one full
        // interval.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [timer, stream, send, bytes = response.trickleBytes] {
            send(bytes);
            // A further tick would write to a socket that is already closing.
            if (stream->atEnd())
                timer->stop();
        });
        timer->start(response.trickleMs);
        return;
    }
    // Adds the bytes not yet encrypted to the encrypted ones not yet sent, so the bound holds over
    // both buffers. Once the stream is at its end, late signals find nothing to do.
    const auto refill = [socket, stream, send] {
        while (!stream->atEnd() && socket->bytesToWrite() + socket->encryptedBytesToWrite() < inFlightBytes)
            send(pieceBytes);
    };
    // Either buffer may be the one that drains, so both signals ask for more; this is what keeps a
    // long body going after the first fill.
    connect(socket, &QSslSocket::bytesWritten, socket, refill);
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, refill);
    refill();
}
