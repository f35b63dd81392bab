/*
 * Holds the non-template parts of the call handler: numbered debug names for stream ports, the
 * error mapping of synchronous calls, and the start of stream operations, which reuses
 * executeAsync with a unit decoder.
 */
#include "quor/call_handler.h"

#include "core/logging/logger.h"
#include "quor/primitive_codec.h"

#include <QHash>

namespace quor {

QString streamSinkDebugName(const char *kind)
{
    // Ports are opened on the UI thread only.
    static QHash<QByteArray, int> counters;
    // Each kind counts from 0, so the second "x" sink is named QuorStreamSink_x_1.
    const int n = counters[QByteArray(kind)]++;
    return QStringLiteral("QuorStreamSink_%1_%2").arg(QLatin1StringView(kind)).arg(n);
}

QuorMessage *QuorCallHandler::callSync(const std::function<QuorMessage *()> &task)
{
    try {
        return task();
    } catch (const DomainError &) {
        throw;
    } catch (const std::exception &e) {
        throw EnginePanic(QStringLiteral("EXECUTE_SYNC_ABORT ") + QString::fromUtf8(e.what()));
    }
}

void QuorCallHandler::executeStream(const char *operation, const std::function<void(qint64)> &task)
{
    const QString name = QString::fromLatin1(operation);
    QFuture<void> reply = executeAsync<void>({&pco_decode_unit, &decodeEngineExceptionError}, task);
    // Nobody holds the future, so this handler is the only place the failure shows.
    reply.onFailed([name](const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.quor"))
            .severe(QStringLiteral("Starting the stream %1 failed").arg(name),
                    LogError::fromException(e));
    });
}

} // namespace quor
