#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <atomic>

class QSslSocket;

// A small HTTPS (or plain HTTP) server on 127.0.0.1 for the download tests and the benchmark: it answers
// each GET with the response set for its path (404 for any other path), or misbehaves as a dead or hostile
// server does: a length it never sends, a body without end, a byte now and then. It runs in the thread that
// creates it, so a client waiting in an event loop of that thread is served meanwhile.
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
        // What the Content-Length header says: the body's size, nothing (the body ends when the connection
        // does), or announcedLength whatever is sent.
        enum class Length
        {
            OfBody,
            Omitted,
            Announced,
        };

        int status = 200;
        QByteArray reason = "OK";
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Length length = Length::OfBody;
        qint64 announcedLength = 0;
        // Sent after the body over and over, as long as the client reads, until repeatedBytes have gone: a
        // body without end, bounded only so that a failing test cannot run for ever.
        QByteArray repeated = {};
        qint64 repeatedBytes = 0;
        // With trickleMs > 0 the bytes go out trickleBytes at a time, one piece every trickleMs.
        int trickleMs = 0;
        int trickleBytes = 1;
    };

    // Loads the server's certificate and key (PEM) and listens on a free port of 127.0.0.1. False, with a
    // warning, when either file cannot be used or nothing can listen.
    bool start(const QString &certificatePem, const QString &keyPem);
    // Listens for plain HTTP, without TLS.
    bool startPlain();
    // https://127.0.0.1:PORT (http:// for a plain server) followed by `path`.
    QString url(const QString &path) const;

    void setResponse(const QByteArray &path, const Response &response) { m_responses.insert(path, response); }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // The request lines received ("GET /user.csv HTTP/1.1"), in order.
    const QList<QByteArray> &requests() const { return m_requests; }
    // How many bytes of bodies went out to clients, in all.
    qint64 bodyBytesSent() const { return m_bodyBytesSent; }
    // When the last connection closed after its answer had gone out whole, in nanoseconds of
    // std::chrono::steady_clock; 0 before. Readable from any thread, for a benchmark that times a client in
    // another process from the last byte on.
    qint64 lastAnswerSentNs() const { return m_lastAnswerSentNs.load(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QSslSocket *socket);
    void answer(QSslSocket *socket, const Response &response);

    bool m_plain = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    Behaviour m_behaviour = Behaviour::Answer;
    QHash<QByteArray, Response> m_responses;
    QList<QByteArray> m_requests;
    qint64 m_bodyBytesSent = 0;
    std::atomic<qint64> m_lastAnswerSentNs{0};
};
