/*
 * Answers scripted HTTP requests on localhost. accept wires each new socket to read, read gathers
 * bytes until the blank line ending the head, and answer picks the reply by path. A redirect wins
 * over a stream and a stream over a fixed resource. Each request's Range header is recorded under
 * its path before the reply. Fixed bodies are written in one go, possibly cut short, while
 * redirects and streams go through streamBody, which refills the socket from bytesWritten and
 * counts sent bytes per path. Every answer ends by closing the connection.
 */
#include "support/test_http_server.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <stdexcept>

TestHttpServer::TestHttpServer()
{
    // No port is given, so the system picks a free one that url() reads back.
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("the test HTTP server could not listen");
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void TestHttpServer::serve(const QString &path, const QByteArray &body, int status)
{
    m_resources.insert(path, {body, status});
}

void TestHttpServer::stream(const QString &path, qint64 bodyBytes)
{
    m_streams.insert(path, bodyBytes);
}

void TestHttpServer::redirect(const QString &path,
                              const QUrl &location,
                              int status,
                              qint64 bodyBytes)
{
    m_redirects.insert(path, {location, status, bodyBytes});
}

void TestHttpServer::cutAfter(const QString &path, qint64 bytes, int times)
{
    m_cuts.insert(path, {bytes, times});
}

int TestHttpServer::totalRequests() const
{
    int total = 0;
    for (const QList<QByteArray> &requests : m_requests)
        total += static_cast<int>(requests.size());
    return total;
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The socket deletes itself once the connection ends, from either side.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void TestHttpServer::read(QTcpSocket *socket)
{
    // A partial head is kept on the socket as its "request" property and joined with the next
    // chunk.
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("request", buffer);
        return;
    }
    // Split on \n alone; trimmed() below removes the \r left on each line.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QByteArray range;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names match case-insensitively; with several Range lines the last one wins.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "range")
            range = line.mid(colon + 1).trimmed();
    }
    // Cleared before answering; any bytes past the head are dropped with it.
    socket->setProperty("request", QByteArray());
    // The second word of the request line is the path: "GET /f HTTP/1.1" gives /f, and a missing
    // word gives an empty path.
    answer(socket, requestLine.value(1), range);
}

void TestHttpServer::answer(QTcpSocket *socket,
                            const QByteArray &pathBytes,
                            const QByteArray &range)
{
    const QString path = QString::fromLatin1(pathBytes);
    // Recorded before any lookup, so 404s and redirects count too, with an empty entry where no
    // Range was sent.
    m_requests[path].append(range);

    if (const auto redirect = m_redirects.constFind(path); redirect != m_redirects.cend()) {
        answerRedirect(socket, path, *redirect);
        return;
    }
    if (const auto streamed = m_streams.constFind(path); streamed != m_streams.cend()) {
        streamBody(socket, path, "HTTP/1.1 200 OK\r\n", *streamed);
        return;
    }
    QByteArray head;
    QByteArray body;
    const auto found = m_resources.constFind(path);
    if (found == m_resources.cend()) {
        body = "not found";
        head = "HTTP/1.1 404 Not Found\r\n";
    } else if (found->status != 200) {
        body = found->body;
        head = "HTTP/1.1 " + QByteArray::number(found->status) + " Error\r\n";
    } else {
        body = found->body;
        // Only an open-ended range bytes=N- is read; bytes=0-99 gives -1 and so a whole 200
        // answer.
        static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-$"));
        const QRegularExpressionMatch match = rangePattern.match(QString::fromLatin1(range));
        const qint64 first = match.hasMatch() ? match.captured(1).toLongLong() : -1;
        if (m_rangeMode == RangeMode::refuse && first >= 0) {
            head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */"
                + QByteArray::number(body.size()) + "\r\n";
            body.clear();
        } else if (m_rangeMode == RangeMode::honour && first >= 0 && first < body.size()) {
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes "
                + QByteArray::number(first) + '-' + QByteArray::number(body.size() - 1) + '/'
                + QByteArray::number(body.size()) + "\r\n";
            body = body.mid(first);
        } else {
            head = "HTTP/1.1 200 OK\r\n";
        }
    }
    // The length is set before any cut, so a cut answer promises more than it sends and the client
    // sees the connection end early.
    head += "Content-Length: " + QByteArray::number(body.size())
        + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";

    // operator[] adds a zero Cut for a path never given one, and it never shortens the body.
    Cut &cut = m_cuts[path];
    if (cut.times > 0) {
        --cut.times;
        body = body.left(cut.bytes);
    }
    socket->write(head + body);
    socket->disconnectFromHost();
}

void TestHttpServer::answerRedirect(QTcpSocket *socket,
                                    const QString &path,
                                    const Redirect &redirect)
{
    // The reason text is Redirect whatever the status number.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(redirect.status) + " Redirect\r\n";
    if (!redirect.location.isEmpty())
        head += "Location: " + redirect.location.toEncoded() + "\r\n";
    streamBody(socket, path, head, redirect.bodyBytes);
}

void TestHttpServer::streamBody(QTcpSocket *socket,
                                const QString &path,
                                QByteArray head,
                                qint64 bodyBytes)
{
    // An endless body gets no Content-Length, so the client reads until the connection closes.
    if (bodyBytes != endless)
        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    socket->write(head + "Content-Type: text/plain\r\nConnection: close\r\n\r\n");

    // The body goes a piece at a time, as the connection takes it, so that the server holds one
    // piece however long the body is.
    static const QByteArray piece(64 * 1024, 'r');
    const auto left = std::make_shared<qint64>(bodyBytes);
    const auto send = [socket, left] {
        // The socket is topped up only while less than one piece is queued, so under two pieces
        // are ever buffered.
        while (*left != 0 && socket->bytesToWrite() < piece.size()) {
            const qint64 size
                = *left == endless ? piece.size() : std::min(*left, qint64(piece.size()));
            socket->write(piece.constData(), size);
            if (*left != endless)
                *left -= size;
        }
        if (*left == 0)
            socket->disconnectFromHost();
    };
    // bytesWritten also counts the head, so it is in sentStreamedBytes; the connection belongs to
    // the socket and goes with it.
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, path, send](qint64 written) {
        m_sentStreamedBytes[path] += written;
        send();
    });
    // This first call starts the body; later ones come from bytesWritten.
    send();
}
