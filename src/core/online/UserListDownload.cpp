#include "core/online/UserListDownload.h"

#include "core/interaction/Progress.h"
#include "core/memory/LargeMemory.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {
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
} // namespace

UserListDownload::Result UserListDownload::fetch(const QUrl &url, Progress &progress) const
{
    Result result;
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        result.failure = QStringLiteral("not an http or https address: ") + url.toString();
        return result;
    }

    // A fresh manager per download: after a failed handshake a kept connection would fail the next try too.
    QNetworkAccessManager manager;
    manager.setCookieJar(new QNetworkCookieJar(&manager));
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(m_readTimeoutMs);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(tlsConfiguration(m_extraCa));

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    bool connectTimedOut = false;
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        connectTimedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    // The body is gathered as it arrives, so nothing is left to copy once the last byte is in.
    QByteArray body;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] { body.append(reply->readAll()); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         progress.setMaximum(total > 0 ? total : 0);
                         progress.setPosition(received);
                         if (total > body.capacity()) {
                             body.reserve(total);
                             LargeMemory::preferHugePages(body.data(), size_t(body.capacity()));
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        connectTimer.start(m_connectTimeoutMs);
        loop.exec();
    }
    connectTimer.stop();

    if (connectTimedOut) {
        result.failure = QStringLiteral("no connection within %1 ms").arg(m_connectTimeoutMs);
        return result;
    }
    // A server that answered is judged by its status, whatever Qt made of it.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.failure = QStringLiteral("HTTP status %1 %2").arg(status.toInt()).arg(reason).trimmed();
        return result;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        result.failure = reply->error() == QNetworkReply::OperationCanceledError
                             ? QStringLiteral("no data for %1 ms").arg(m_readTimeoutMs)
                             : reply->errorString();
        return result;
    }
    body.append(reply->readAll());
    result.body = std::move(body);
    result.ok = true;
    return result;
}
