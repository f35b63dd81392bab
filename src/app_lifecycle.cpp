#include "app_lifecycle.h"

#include "core/logging/logger.h"
#include "quor/api/initialize.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QFutureWatcher>

namespace {

const Logger &appLifecycleLog()
{
    return Logger::get(QStringLiteral("kelvora.lifecycle"));
}

// True when `future` finishes within `timeout`, false when it does not; a failure of the future
// counts as finished.
QCoro::Task<bool> finishesWithin(QFuture<void> future, std::chrono::milliseconds timeout)
{
    QFutureWatcher<void> watcher;
    watcher.setFuture(future);
    if (!future.isFinished() && !co_await qCoro(&watcher, &QFutureWatcherBase::finished, timeout)) {
        co_return false;
    }
    try {
        future.waitForFinished();
    } catch (const std::exception &e) {
        appLifecycleLog().warning(QStringLiteral("The engine's shutdown failed"),
                                  LogError::fromException(e));
    }
    co_return true;
}

} // namespace

// Holds back the application's quit event while the exit request is handled, then quits.
class AppLifecycle::Listener final : public QObject
{
public:
    explicit Listener(AppLifecycle *owner)
        : m_owner(owner)
    {
        qApp->installEventFilter(this);
    }

    ~Listener() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit)
            return false;
        if (!m_handling) {
            m_handling = true;
            handle();
        }
        return true;
    }

private:
    QCoro::Task<> handle()
    {
        try {
            co_await m_owner->handleExitRequest();
        } catch (const std::exception &e) {
            appLifecycleLog().severe(
                QStringLiteral("Handling the request to quit failed; quitting"),
                LogError::fromException(e));
        }
        QCoreApplication::exit(0);
    }

    AppLifecycle *m_owner;
    bool m_handling = false;
};

AppLifecycle::AppLifecycle(QWidget *child, Shutdown shutdown, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_shutdown(shutdown ? std::move(shutdown) : Shutdown(&shutdownEngine))
    , m_listener(std::make_unique<Listener>(this))
{}

AppLifecycle::~AppLifecycle() = default;

QCoro::Task<> AppLifecycle::handleExitRequest()
{
    const std::chrono::milliseconds timeout = m_shutdownTimeout;
    QFuture<void> shutdown;
    try {
        shutdown = m_shutdown();
    } catch (const std::exception &e) {
        appLifecycleLog().severe(
            QStringLiteral("The engine could not be asked to shut down; quitting"),
            LogError::fromException(e));
        co_return;
    }
    // Nothing below touches this object, which may be destroyed meanwhile.
    const bool finished = co_await finishesWithin(shutdown, timeout);
    if (!finished) {
        appLifecycleLog().severe(
            QStringLiteral("The engine did not shut down within %1 ms; quitting anyway")
                .arg(timeout.count()));
    }
}
