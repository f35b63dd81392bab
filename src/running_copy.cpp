#include "running_copy.h"

#include "core/logging/logger.h"
#include "platform/platform_services.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <QCoro/QCoroLocalSocket>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray shownReply = QByteArrayLiteral("shown\n");
// Longer than any request; a peer that sends more without ending its line is cut off.
constexpr qint64 longestRequest = 64;

const Logger &runningCopyLog()
{
    return Logger::get(QStringLiteral("kelvora.running_copy"));
}

// Links resolved as far as the path exists: the copy that starts before the engine has made its
// folder names it as the ones that start after.
QString resolvedPath(const QString &folder)
{
    QFileInfo existing(QDir::cleanPath(QDir(folder).absolutePath()));
    QString rest;
    while (!existing.exists() && !existing.isRoot()) {
        rest = u'/' + existing.fileName() + rest;
        existing.setFile(existing.path());
    }
    return QDir::cleanPath(existing.canonicalFilePath() + rest);
}

std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    return std::chrono::milliseconds(deadline.remainingTime());
}

} // namespace

QString RunningCopy::serverName(const QString &dataFolder)
{
    // A path may be longer than a local socket's name can be.
    const QByteArray digest
        = QCryptographicHash::hash(resolvedPath(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kelvora-") + QString::fromLatin1(digest.left(16).toHex());
}

QCoro::Task<RunningCopy::Answer> RunningCopy::askToShow(QString name,
                                                        std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    // A local connection is made or refused at once; it waits only while the listener's queue
    // of new connections is full.
    socket.connectToServer(name);
    if (socket.state() == QLocalSocket::ConnectingState)
        co_await qCoro(socket).waitForConnected(remaining(deadline));
    if (socket.state() != QLocalSocket::ConnectedState) {
        const QLocalSocket::LocalSocketError error = socket.error();
        co_return error == QLocalSocket::ServerNotFoundError
                || error == QLocalSocket::ConnectionRefusedError
            ? Answer::absent
            : Answer::silent;
    }
    socket.write(showRequest);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !co_await qCoro(socket).waitForReadyRead(remaining(deadline)))
            co_return Answer::silent;
    }
    co_return socket.readLine() == shownReply ? Answer::shown : Answer::silent;
}

RunningCopy::RunningCopy(QObject *parent)
    : QObject(parent)
{
    // Only this user's own starts may reach the window.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

bool RunningCopy::listen(const QString &name)
{
    // What is left under the name is the socket of a copy that is gone, or none: a live copy
    // would have answered the caller's question.
    QLocalServer::removeServer(name);
    if (m_server.listen(name))
        return true;
    runningCopyLog().warning(
        QStringLiteral("Later starts on this data folder cannot reach this window: %1 (%2)")
            .arg(m_server.errorString(), name));
    return false;
}

void RunningCopy::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    if (socket->readLine(longestRequest + 1) != showRequest) {
        socket->abort();
        return;
    }
    const WindowManager windowManager = PlatformServices::windowManager();
    // A window not shown yet is shown and focused by the start-up that is under way.
    if (windowManager.isVisible())
        windowManager.focus();
    runningCopyLog().info(QStringLiteral("Another start on this data folder handed over to this "
                                         "window"));
    socket->write(shownReply);
    socket->disconnectFromServer();
}
