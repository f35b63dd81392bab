#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace test {

// Runs the event loop until `done` holds; fails the wait after `timeout`.
inline void waitUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            throw std::runtime_error("timed out waiting for the event loop");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
}

// Delivers the events posted so far (layout requests, deferred deletions); waits for nothing.
inline void deliverPostedEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The future's result (or its exception), once the event loop has completed it.
template<class T>
T await(QFuture<T> future)
{
    waitUntil([&] { return future.isFinished(); });
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace test
