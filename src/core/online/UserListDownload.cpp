#include "core/online/UserListDownload.h"

#include "core/interaction/Progress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <QStringList>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace {
// How often the download looks at the clock, the rate and the user's Cancel while it waits: often enough
// that a Cancel feels immediate, rarely enough to cost nothing.
constexpr int watchIntervalMs = 100;

// What Qt may hold of the body before the loader takes it: a few of its pieces.
constexpr qint64 readBufferBytes = 1024 * 1024;

QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &extraCa)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
    if (!extraCa.isEmpty()) {
        // Setting any CA list turns off the system's on-demand lookup, so the system's list is named
        // explicitly and the extra authority comes on top of it.
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraCa);
    }
    return tls;
}

QString seconds(qint64 milliseconds)
{
    return QStringLiteral("%1 s").arg(double(milliseconds) / 1000.0, 0, 'g', 3);
}

QString size(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    return bytes % megabyte == 0 ? QStringLiteral("%1 MB").arg(bytes / megabyte)
                                 : QStringLiteral("%1 B").arg(bytes);
}

// Ends the cancellable stretch however fetch() returns.
class CancellableScope
{
public:
    explicit CancellableScope(Progress &progress) : m_progress(progress) { m_progress.setCancellable(true); }
    ~CancellableScope() { m_progress.setCancellable(false); }
    CancellableScope(const CancellableScope &) = delete;
    CancellableScope &operator=(const CancellableScope &) = delete;

private:
    Progress &m_progress;
};

// The bytes of the last rate window: samples of the running total, the oldest one at least a window old.
class RateWindow
{
public:
    explicit RateWindow(qint64 windowMs) : m_windowMs(windowMs) {}

    void start(qint64 now, qint64 received) { m_samples.assign(1, {now, received}); }
    bool started() const { return !m_samples.empty(); }
    // The bytes received over the last window, once a whole window has passed since start().
    std::optional<qint64> bytesInWindow(qint64 now, qint64 received)
    {
        if (m_samples.empty())
            return std::nullopt;
        m_samples.push_back({now, received});
        while (m_samples.size() > 1 && m_samples[1].time <= now - m_windowMs)
            m_samples.pop_front();
        if (m_samples.front().time > now - m_windowMs)
            return std::nullopt;
        return received - m_samples.front().received;
    }

private:
    struct Sample
    {
        qint64 time;
        qint64 received;
    };
    qint64 m_windowMs;
    std::deque<Sample> m_samples;
};
} // namespace

QList<QSslCertificate> UserListDownload::certificatesFromFile(const QString &path)
{
    return QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
}

UserListDownload::Result UserListDownload::fetch(const QUrl &url, Progress &progress,
                                                 const Receiver &receive) const
{
    Result result;
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        result.failure = Failure::NotWebAddress;
        result.detail = url.toString();
        return result;
    }
    const CancellableScope cancellable(progress);

    // A fresh manager per download: after a failed handshake a kept connection would fail the next try too.
    QNetworkAccessManager manager;
    manager.setCookieJar(new QNetworkCookieJar(&manager));
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(m_limits.readTimeoutMs);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(tlsConfiguration(m_extraCa));

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Qt reads the network on a thread of its own; bounding its buffer makes it wait for the loader instead
    // of holding what the loader has not taken yet, however fast the server sends.
    reply->setReadBufferSize(readBufferBytes);
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool requestSent = false;
    qint64 received = 0;
    RateWindow rate(m_limits.rateWindowMs);
    QStringList tlsErrors;

    // The first failure found is the one reported. Aborting finishes the reply, which ends the loop; it
    // waits for the loop, since Qt does not take an abort from inside its own signals well.
    const auto fail = [&](Failure failure, const QString &detail) {
        if (result.failure != Failure::None)
            return;
        result.failure = failure;
        result.detail = detail;
        QMetaObject::invokeMethod(
            &loop, [&reply] { reply->abort(); }, Qt::QueuedConnection);
    };
    const auto takeBody = [&] {
        if (!reply->isOpen())
            return;
        // Read even after a failure, so Qt keeps nothing buffered for a reply that is being dropped.
        const QByteArray piece = reply->readAll();
        if (result.failure != Failure::None || piece.isEmpty())
            return;
        received += piece.size();
        if (received > m_limits.maxBodyBytes) {
            fail(Failure::TooLarge, QStringLiteral("> ") + size(m_limits.maxBodyBytes));
            return;
        }
        receive(piece);
    };

    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop, [&] {
        requestSent = true;
        rate.start(clock.elapsed(), received);
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // Only a number: nothing is reserved for it, so a length that no memory could hold costs nothing.
        bool ok = false;
        const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && announced > m_limits.maxBodyBytes)
            fail(Failure::TooLarge,
                 QStringLiteral("Content-Length %1 B > %2").arg(announced).arg(size(m_limits.maxBodyBytes)));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 bytesReceived, qint64 bytesTotal) {
            progress.setBytes(bytesReceived,
                              bytesTotal > 0 && bytesTotal <= m_limits.maxBodyBytes ? bytesTotal : 0);
        });
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            tlsErrors << error.errorString();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer watch;
    watch.setInterval(std::clamp(m_limits.rateWindowMs / 10, 10, watchIntervalMs));
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        if (progress.cancelRequested())
            fail(Failure::Cancelled, QString());
        else if (!requestSent && now >= m_limits.connectTimeoutMs)
            fail(Failure::NoConnection, seconds(m_limits.connectTimeoutMs));
        else if (now >= m_limits.totalMs)
            fail(Failure::TooLong, seconds(m_limits.totalMs));
        else if (const std::optional<qint64> bytes = rate.bytesInWindow(now, received);
                 bytes && *bytes < m_limits.minBytesPerWindow)
            fail(Failure::TooSlow,
                 QStringLiteral("%1 B / %2").arg(*bytes).arg(seconds(m_limits.rateWindowMs)));
    });
    if (!reply->isFinished()) {
        watch.start();
        loop.exec();
    }
    watch.stop();
    takeBody();
    if (result.failure != Failure::None)
        return result;

    // A server that answered is judged by its status, whatever Qt made of it.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    const QString statusText =
        QStringLiteral("HTTP %1 %2")
            .arg(code)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    if (status.isValid() && code >= 300 && code <= 399) {
        const QByteArray location = reply->rawHeader("Location");
        result.failure = Failure::Redirect;
        result.detail = statusText;
        if (!location.isEmpty())
            result.detail += QStringLiteral(" → ") + QString::fromLatin1(location);
        return result;
    }
    if (status.isValid() && (code < 200 || code > 299)) {
        result.failure = Failure::HttpStatus;
        result.detail = statusText;
        return result;
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        if (status.isValid())
            return result;
        result.failure = Failure::Network;
        result.detail = QStringLiteral("no HTTP answer");
        return result;
    case QNetworkReply::OperationCanceledError:
        // Qt's own read time-out: the only abort that is not ours.
        result.failure = Failure::Silence;
        result.detail = seconds(m_limits.readTimeoutMs);
        return result;
    case QNetworkReply::SslHandshakeFailedError:
        result.failure = Failure::Certificate;
        result.detail = tlsErrors.isEmpty() ? reply->errorString() : tlsErrors.join(QStringLiteral("; "));
        return result;
    default:
        break;
    }
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (status.isValid() && !encoding.isEmpty() && reply->error() == QNetworkReply::UnknownContentError) {
        // Qt's text for a broken compressed body can be empty; the encoding at least says what failed.
        result.failure = Failure::Decompression;
        result.detail = QStringLiteral("Content-Encoding: ") + QString::fromLatin1(encoding);
        if (const QString why = reply->errorString().trimmed(); !why.isEmpty())
            result.detail += QStringLiteral("; ") + why;
        return result;
    }
    result.failure = Failure::Network;
    result.detail = reply->errorString().trimmed();
    if (result.detail.isEmpty())
        result.detail = QStringLiteral("network error %1").arg(int(reply->error()));
    return result;
}
