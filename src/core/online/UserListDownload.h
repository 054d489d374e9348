#pragma once

#include <QByteArrayView>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class Progress;

// One GET of the user list over HTTP(S) with Qt Network. The server's certificate is checked against the
// system's trusted authorities (and an extra one when given) with Qt's secure protocol default, so a list
// from anyone but the named server is refused. A redirect is not followed and counts as a failure, as does
// any status other than 2xx; no credentials are ever sent.
//
// Every way a server can keep the user waiting is bounded: the connection, silence, a trickle, the whole
// time and the size of the answer (see Limits). The body is handed on piece by piece as it arrives and is
// never held here, so an answer without a length costs no memory of its own. fetch() waits in a local event
// loop, so the window keeps painting while the bytes arrive, and the user can cancel through `progress`.
class UserListDownload
{
public:
    struct Limits
    {
        // Until the request is on its way: the connection and the TLS handshake.
        int connectTimeoutMs = 5000;
        // The longest silence once connected; every received byte restarts it.
        int readTimeoutMs = 20000;
        // A server that sends a byte now and then never falls silent, so the rate is watched too: less than
        // minBytesPerWindow in any rateWindowMs ends the download. The list is tens of megabytes and any
        // working line brings it at hundreds of kilobytes a second; 32 KiB in 30 s (about 1 KiB/s) is far
        // below that, yet stops a server that trickles within half a minute of its last real data.
        int rateWindowMs = 30000;
        qint64 minBytesPerWindow = 32 * 1024;
        // However the bytes come, the user does not wait longer than this: the whole list at the lowest
        // rate a working line gives (about 150 KB/s) takes a few minutes at most.
        int totalMs = 5 * 60 * 1000;
        // The list is about 30 MB today. A body many times that is no user list, and loading it would
        // take the memory of the machine: an announced or received length beyond this ends the download.
        qint64 maxBodyBytes = qint64(512) * 1024 * 1024;
    };

    // Why a download failed; None when it did not.
    enum class Failure
    {
        None,
        NotWebAddress,
        NoConnection,
        Silence,
        TooSlow,
        TooLong,
        TooLarge,
        HttpStatus,
        Redirect,
        Certificate,
        Network,
        Decompression,
        Cancelled,
    };

    struct Result
    {
        Failure failure = Failure::None;
        // The figures or the server's or the network's own words behind the failure (the HTTP status, the
        // time limit, Qt's error text): plain text for a message, never a whole sentence of the program.
        QString detail;
        bool ok() const { return failure == Failure::None; }
    };

    // Gets each piece of the body, in order, as it arrives.
    using Receiver = std::function<void(QByteArrayView piece)>;

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    // Authorities trusted besides the system's, e.g. a company proxy's or a test server's.
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { m_extraCa = certificates; }
    // The certificates of a PEM file; none when it cannot be read or holds none.
    static QList<QSslCertificate> certificatesFromFile(const QString &path);

    // Moves `progress` over the bytes received, against the announced length when the server gives one, and
    // makes it cancellable while the download runs. `receive` is never called after a failure is known.
    Result fetch(const QUrl &url, Progress &progress, const Receiver &receive) const;

private:
    Limits m_limits;
    QList<QSslCertificate> m_extraCa;
};
