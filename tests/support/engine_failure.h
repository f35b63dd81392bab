#pragma once

#include "quor/errors.h"
#include "support/await.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace test {

// The EngineException a call fails with; a test failure (and none) when it succeeds or fails
// otherwise.
inline std::optional<EngineException> engineExceptionOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EngineException &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "failed with another error: " << e.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "completed without an EngineException";
    return std::nullopt;
}

// The engine's message of the EngineException a future fails with.
template<class T>
QString engineFailureMessage(QFuture<T> future)
{
    const auto e = engineExceptionOf([&future] { await(std::move(future)); });
    return e ? e->message() : QString();
}

// The text form ("EngineException(...)") of the EngineException a future fails with.
template<class T>
QString engineFailureText(QFuture<T> future)
{
    const auto e = engineExceptionOf([&future] { await(std::move(future)); });
    return e ? e->toString() : QString();
}

} // namespace test
