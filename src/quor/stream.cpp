/*
 * Logs stream failures with the kelvora.quor logger. Both reporters put the stream's name in the
 * message and share one helper, which rethrows the stored exception to attach it when it is a
 * std::exception and otherwise logs the message alone.
 */
#include "quor/stream.h"

#include "core/logging/logger.h"

namespace quor {

namespace {

void logStreamFailure(const QString &message, const std::exception_ptr &error)
{
    const Logger &log = Logger::get(QStringLiteral("kelvora.quor"));
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        log.severe(message, LogError::fromException(e));
    } catch (...) {
        log.severe(message);
    }
}

} // namespace

void reportUncaughtStreamError(const QString &stream, std::exception_ptr error)
{
    logStreamFailure(QStringLiteral("Uncaught error on the engine stream %1").arg(stream), error);
}

void reportListenerFailure(const QString &stream, std::exception_ptr error)
{
    logStreamFailure(QStringLiteral("A listener of the stream %1 failed").arg(stream), error);
}

} // namespace quor
