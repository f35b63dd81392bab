#include "core/detached_task.h"

#include <exception>

namespace {

QCoro::Task<> logFailure(QCoro::Task<> task, const Logger *log, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        log->warning(what, LogError::fromException(e));
    } catch (...) {
        log->warning(what);
    }
}

} // namespace

void runDetached(QCoro::Task<> task, const Logger &log, const QString &what)
{
    // QCoro tasks run eagerly and free their frame once finished, so dropping the wrapper here
    // leaves it running until the inner task ends.
    logFailure(std::move(task), &log, what);
}
