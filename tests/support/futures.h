#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <stdexcept>

namespace test {

// A future that has already failed with a runtime_error carrying `message`.
template<class T>
QFuture<T> failedFuture(const char *message)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(message)));
    promise.finish();
    return promise.future();
}

} // namespace test
