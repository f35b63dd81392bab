#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>

#include <stdexcept>
#include <type_traits>

// The future's result once it is finished, or its error. co_await on a QFuture reads the result
// even when the future was cancelled without one, which crashes; here that is an error instead.
template<class T>
QCoro::Task<T> resultOf(QFuture<T> future)
{
    co_await QFuture<void>(future);
    if (future.isCanceled() && future.resultCount() == 0)
        throw std::runtime_error("The operation was cancelled before it completed");
    if constexpr (!std::is_void_v<T>)
        co_return future.result();
}
