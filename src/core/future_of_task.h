#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>

namespace futureOfTaskDetail {

template<class T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            promise->addResult(co_await std::move(task));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

} // namespace futureOfTaskDetail

// For those who wait on a QFuture (dialog actions, the import dialog, queued engine calls): a
// future that finishes when the task ends, with its result or with the failure it ended with.
// The task runs on even if nobody keeps the future.
template<class T>
QFuture<T> futureOf(QCoro::Task<T> task)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // QCoro tasks run eagerly and free their frame once finished, so the dropped wrapper runs
    // until the task ends.
    futureOfTaskDetail::settle(std::move(task), promise);
    return promise->future();
}
