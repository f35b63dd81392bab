#include "quor/stream.h"

#include "core/logging/logger.h"

namespace quor {

void reportUncaughtStreamError(std::exception_ptr error)
{
    const Logger &log = Logger::get(QStringLiteral("kelvora.quor"));
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        log.severe(QStringLiteral("Uncaught error on an engine stream"), LogError::fromException(e));
    } catch (...) {
        log.severe(QStringLiteral("Uncaught error of unknown type on an engine stream"));
    }
}

} // namespace quor
