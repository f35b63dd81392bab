#pragma once

#include "support/await.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

namespace test {

// Sets `finished` once the gate opens.
inline QCoro::Task<> finishAfter(QFuture<void> gate, bool *finished)
{
    co_await gate;
    *finished = true;
}

// How a coroutine that nobody awaits ended, as the test sees it.
struct TaskState
{
    bool done = false;
    std::exception_ptr error;
};

// Starts the task and records how it ends.
template<class T>
std::shared_ptr<TaskState> start(QCoro::Task<T> task)
{
    auto state = std::make_shared<TaskState>();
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

// Runs the event loop until the task has ended; rethrows its failure.
template<class T>
void awaitTask(QCoro::Task<T> task)
{
    const std::shared_ptr<TaskState> state = start(std::move(task));
    waitUntil([&] { return state->done; });
    if (state->error)
        std::rethrow_exception(state->error);
}

} // namespace test
