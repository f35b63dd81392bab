/*
 * Test helpers: a future that has already failed, a way to run a coroutine without awaiting it
 * while the test polls how it ended, and a recorder of log records. Each result stays valid only
 * while the returned pointer or the capture object lives.
 */
#pragma once

#include "core/logging/logger.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>

#include <exception>
#include <memory>
#include <stdexcept>

namespace apptest {

template<class T>
QFuture<T> failedFuture(const char *message)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(message)));
    promise.finish();
    return promise.future();
}

// How a coroutine that nobody awaits ended, as the test sees it.
struct TaskState
{
    bool done = false;
    std::exception_ptr error;
};

template<class T>
std::shared_ptr<TaskState> start(QCoro::Task<T> task)
{
    auto state = std::make_shared<TaskState>();
    // inner and out are parameters, not captures, because a coroutine copies its parameters into
    // its frame while this temporary lambda is gone after the call.
    [](QCoro::Task<T> inner, std::shared_ptr<TaskState> out) -> QCoro::Task<> {
        try {
            co_await inner;
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), state);
    return state;
}

// The records logged while it exists.
class LogCapture
{
public:
    LogCapture()
        : m_subscription(Logger::root().onRecord([this](const LogRecord &r) { records.append(r); }))
    {}

    bool contains(Level level, const QString &text) const
    {
        for (const LogRecord &record : records) {
            if (record.level == level && record.message.contains(text))
                return true;
        }
        return false;
    }

    QList<LogRecord> records;

private:
    // Declared after records, so it is destroyed first and the callback can no longer append to a
    // destroyed list.
    Logger::Subscription m_subscription;
};

} // namespace apptest
