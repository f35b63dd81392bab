#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 inside the test process. It serves fixed bodies or
// redirects by path, answers Range requests with 206 or, when told to, ignores them and sends the
// whole body with 200 or refuses them with 416, and can break off a response after a number of
// body bytes. Each connection carries one request and is closed after the answer.
class TestHttpServer final : public QObject
{
    Q_OBJECT

public:
    enum class RangeMode { honour, ignore, refuse };
    // A body length: the body goes on until the client hangs up.
    static constexpr qint64 endless = -1;

    TestHttpServer();

    QUrl url(const QString &path) const;

    void serve(const QString &path, const QByteArray &body, int status = 200);
    // Answers requests for the path with a redirect to `location` (none when it is empty), in
    // place of what it serves, and a body of `bodyBytes`, sent as fast as the client takes it.
    void
    redirect(const QString &path, const QUrl &location, int status = 302, qint64 bodyBytes = 0);
    void removeRedirect(const QString &path) { m_redirects.remove(path); }
    void setRangeMode(RangeMode mode) { m_rangeMode = mode; }
    // The next `times` answers for the path close the connection after `bytes` body bytes.
    void cutAfter(const QString &path, qint64 bytes, int times = 1);

    int requestCount(const QString &path) const { return m_requests.value(path).size(); }
    // The Range header of each request for the path, empty where there was none.
    QList<QByteArray> rangeHeaders(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const;
    // The bytes of redirect answers for the path that the connections took.
    qint64 sentRedirectBytes(const QString &path) const { return m_sentRedirectBytes.value(path); }

private:
    struct Resource
    {
        QByteArray body;
        int status = 200;
    };
    struct Cut
    {
        qint64 bytes = 0;
        int times = 0;
    };
    struct Redirect
    {
        QUrl location;
        int status = 302;
        qint64 bodyBytes = 0;
    };

    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &path, const QByteArray &range);
    void answerRedirect(QTcpSocket *socket, const QString &path, const Redirect &redirect);

    QTcpServer m_server;
    QHash<QString, Resource> m_resources;
    QHash<QString, Redirect> m_redirects;
    QHash<QString, Cut> m_cuts;
    QHash<QString, QList<QByteArray>> m_requests;
    QHash<QString, qint64> m_sentRedirectBytes;
    RangeMode m_rangeMode = RangeMode::honour;
};
