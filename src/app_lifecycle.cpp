#include "app_lifecycle.h"

#include "core/logging/logger.h"
#include "core/future_result.h"
#include "quor/api/initialize.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const Logger &appLifecycleLog()
{
    return Logger::get(QStringLiteral("kelvora.lifecycle"));
}

// Completes with true when `future` finishes within `timeout`, with false when it does not;
// a failure of the future counts as finished.
QFuture<bool> finishesWithin(QFuture<void> future,
                             std::chrono::milliseconds timeout,
                             QObject *context)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto answer = [promise](bool finished) {
        if (promise->future().isFinished())
            return;
        promise->addResult(finished);
        promise->finish();
    };
    future.then(context, [answer](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (const std::exception &e) {
            appLifecycleLog().warning(QStringLiteral("The engine's shutdown failed"),
                                      LogError::fromException(e));
        }
        answer(true);
    });
    QTimer::singleShot(timeout, context, [answer] { answer(false); });
    return promise->future();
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
    : QWidget(parent)
    , m_child(child)
    , m_shutdown(shutdown ? std::move(shutdown) : Shutdown(&shutdownEngine))
    , m_listener(std::make_unique<Listener>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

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
    // The timer and the continuation run on the application object, which outlives every
    // widget, so the answer comes even if this lifecycle object is destroyed meanwhile.
    const bool finished = co_await resultOf(finishesWithin(shutdown, timeout, qApp));
    if (!finished) {
        appLifecycleLog().severe(
            QStringLiteral("The engine did not shut down within %1 ms; quitting anyway")
                .arg(timeout.count()));
    }
}
