#pragma once

#include "core/single_child_provider.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QEvent;

// Makes a request to quit (closing the last window, the Quit item) wait until the engine has
// shut down, then quits. The wait is bounded: an engine that does not answer within the
// shutdown timeout must not keep the application from quitting. Shows its child unchanged.
class AppLifecycle final : public SingleChildProvider
{
    Q_OBJECT

public:
    using Shutdown = std::function<QFuture<void>()>;

    static constexpr std::chrono::milliseconds defaultShutdownTimeout{3000};

    // `shutdown` is the engine's shutdown unless a test gives another.
    explicit AppLifecycle(QWidget *child, Shutdown shutdown = {}, QWidget *parent = nullptr);
    ~AppLifecycle() override;

    void setShutdownTimeout(std::chrono::milliseconds timeout) { m_shutdownTimeout = timeout; }

    // Completes once the application may exit: when the engine has shut down (or failed to),
    // or when the shutdown timeout has passed without an answer.
    QCoro::Task<> handleExitRequest();

private:
    class Listener;

    Shutdown m_shutdown;
    std::chrono::milliseconds m_shutdownTimeout = defaultShutdownTimeout;
    std::unique_ptr<Listener> m_listener;
};
