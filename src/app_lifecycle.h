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
//
// Given a question to ask before quitting, it asks it first, for the Quit item and for a close
// of the window it is in alike: the window stays shown until the answer, and a no keeps the
// application running.
class AppLifecycle final : public SingleChildProvider
{
    Q_OBJECT

public:
    using Shutdown = std::function<QFuture<void>()>;
    // True lets the application quit, false keeps it running.
    using QuitQuestion = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds defaultShutdownTimeout{3000};

    // `shutdown` is the engine's shutdown unless a test gives another. Without `askBeforeQuit`
    // a request to quit is never refused, and closing the window is left to the toolkit.
    explicit AppLifecycle(QWidget *child,
                          Shutdown shutdown = {},
                          QuitQuestion askBeforeQuit = {},
                          QWidget *parent = nullptr);
    ~AppLifecycle() override;

    void setShutdownTimeout(std::chrono::milliseconds timeout) { m_shutdownTimeout = timeout; }

    // Whether the lifecycle above `widget` has told the engine to shut down; from then on nothing
    // may ask the engine for its state, which would open its store again. False without one.
    static bool shutdownBegun(const QWidget *widget);

    // Completes once the application may exit: when the engine has shut down (or failed to),
    // or when the shutdown timeout has passed without an answer.
    QCoro::Task<> handleExitRequest();

signals:
    // Emitted once, just before the engine is told to shut down: the last moment at which a
    // pending write still reaches the engine's store.
    void shutdownBeginning();

private:
    class Listener;

    Shutdown m_shutdown;
    QuitQuestion m_askBeforeQuit;
    std::chrono::milliseconds m_shutdownTimeout = defaultShutdownTimeout;
    bool m_shutdownBegun = false;
    std::unique_ptr<Listener> m_listener;
};
