#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <atomic>

class QSslSocket;

// A small HTTPS server on 127.0.0.1 for the download tests and the benchmark: it answers each GET with the
// response set for its path (404 for any other path), or misbehaves as a dead server does. It runs in the
// thread that creates it, so a client waiting in an event loop of that thread is served meanwhile.
class LoopbackHttpsServer : public QTcpServer
{
    Q_OBJECT

public:
    enum class Behaviour
    {
        Answer,
        // The TLS handshake completes, then nothing more is ever sent.
        SilentAfterHandshake,
        // The connection is accepted and left alone: no handshake, no answer.
        NoHandshake,
    };
    Q_ENUM(Behaviour)

    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // Loads the server's certificate and key (PEM) and listens on a free port of 127.0.0.1. False, with a
    // warning, when either file cannot be used or nothing can listen.
    bool start(const QString &certificatePem, const QString &keyPem);
    // https://127.0.0.1:PORT followed by `path`.
    QString url(const QString &path) const;

    void setResponse(const QByteArray &path, const Response &response) { m_responses.insert(path, response); }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // The request lines received ("GET /user.csv HTTP/1.1"), in order.
    const QList<QByteArray> &requests() const { return m_requests; }
    // When the last connection closed after its answer had gone out whole, in nanoseconds of
    // std::chrono::steady_clock; 0 before. Readable from any thread, for a benchmark that times a client in
    // another process from the last byte on.
    qint64 lastAnswerSentNs() const { return m_lastAnswerSentNs.load(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QSslSocket *socket);

    QSslCertificate m_certificate;
    QSslKey m_key;
    Behaviour m_behaviour = Behaviour::Answer;
    QHash<QByteArray, Response> m_responses;
    QList<QByteArray> m_requests;
    std::atomic<qint64> m_lastAnswerSentNs{0};
};
