#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

// A small plain-HTTP server on 127.0.0.1 for the embedded browser's tests: it answers each GET with the page
// set for its path (404 for any other path) and closes the connection. It runs in the thread that creates
// it, so it is served while that thread's event loop runs.
class LoopbackHttpServer : public QTcpServer
{
    Q_OBJECT

public:
    // Listens on a free port of 127.0.0.1; false, with a warning, when nothing can listen.
    bool start();
    // http://127.0.0.1:PORT followed by `path`.
    QString url(const QByteArray &path) const;

    // An HTML page (UTF-8) for `path`.
    void setPage(const QByteArray &path, const QByteArray &html) { m_pages.insert(path, html); }
    // A redirect (302) from `path` to `location`.
    void setRedirect(const QByteArray &path, const QByteArray &location)
    {
        m_redirects.insert(path, location);
    }
    // How many GET requests `path` has had.
    int requestCount(const QByteArray &path) const { return m_requests.count(path); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QTcpSocket *socket);

    QHash<QByteArray, QByteArray> m_pages;
    QHash<QByteArray, QByteArray> m_redirects;
    QList<QByteArray> m_requests;
};
