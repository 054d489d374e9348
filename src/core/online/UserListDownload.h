#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class Progress;

// One GET of the user list over HTTP(S) with Qt Network. The server's certificate is checked against the
// system's trusted authorities (and an extra one when given) with Qt's secure protocol default, so a list
// from anyone but the named server is refused. A redirect is not followed and counts as a failure, as does
// any status other than 2xx; no credentials are ever sent.
//
// fetch() waits in a local event loop, so the window keeps painting while the bytes arrive.
class UserListDownload
{
public:
    static constexpr int defaultConnectTimeoutMs = 5000;
    static constexpr int defaultReadTimeoutMs = 20000;

    struct Result
    {
        bool ok = false;
        QByteArray body;
        // Why it failed, in English, for a log or the command line; the user is told one message anyway.
        QString failure;
    };

    // Until the request is on its way: the connection and the TLS handshake.
    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    // The longest silence once connected; every received byte restarts it.
    void setReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    int readTimeout() const { return m_readTimeoutMs; }
    // Authorities trusted besides the system's, e.g. a company proxy's or a test server's.
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { m_extraCa = certificates; }

    // Moves `progress` over the bytes received, against the announced length when the server gives one.
    Result fetch(const QUrl &url, Progress &progress) const;

private:
    int m_connectTimeoutMs = defaultConnectTimeoutMs;
    int m_readTimeoutMs = defaultReadTimeoutMs;
    QList<QSslCertificate> m_extraCa;
};
