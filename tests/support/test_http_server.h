#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 inside the test process. It serves fixed bodies, streamed
// bodies of any length or redirects by path, answers Range requests with 206 or, when told to,
// ignores them and sends the whole body with 200 or refuses them with 416, and can break off a
// response after a number of body bytes. Each connection carries one request and is closed after
// the answer.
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
    // Answers requests for the path with 200 and a body of `bodyBytes` (or endless), sent as fast
    // as the client takes it, in place of what it serves.
    void stream(const QString &path, qint64 bodyBytes);
    void removeStream(const QString &path) { m_streams.remove(path); }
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
    // The bytes of redirects and streamed answers for the path that the connections took.
    qint64 sentStreamedBytes(const QString &path) const { return m_sentStreamedBytes.value(path); }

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
    // Sends the head with its end and then `bodyBytes` of filler (or endless), a piece at a time.
    void streamBody(QTcpSocket *socket, const QString &path, QByteArray head, qint64 bodyBytes);

    QTcpServer m_server;
    QHash<QString, Resource> m_resources;
    QHash<QString, Redirect> m_redirects;
    QHash<QString, qint64> m_streams;
    QHash<QString, Cut> m_cuts;
    QHash<QString, QList<QByteArray>> m_requests;
    QHash<QString, qint64> m_sentStreamedBytes;
    RangeMode m_rangeMode = RangeMode::honour;
};
