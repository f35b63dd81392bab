#include "app_lifecycle.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "quor/api/initialize.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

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
    // Not one condition: g++ 12 runs a co_await on the right of && even when the left is false.
    if (!future.isFinished()) {
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, timeout);
        if (!finished)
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

// Holds back the application's quit event, and a close of the lifecycle's window while there is
// a question to ask, until the request to quit is handled; then quits.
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
        if (event->type() == QEvent::Quit && watched == qApp) {
            request(nullptr);
            return true;
        }
        if (event->type() == QEvent::Close && m_owner->m_askBeforeQuit && !m_windowMayClose
            && watched == m_owner->window()) {
            // The window stays until the answer. The request starts once this close has ended:
            // a close made while it is delivered would be taken for this one.
            event->ignore();
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(m_owner->window())] {
                request(window);
            });
            return true;
        }
        return false;
    }

private:
    void request(const QPointer<QWidget> &closingWindow)
    {
        if (m_handling)
            return;
        m_handling = true;
        handle(closingWindow);
    }

    QCoro::Task<> handle(QPointer<QWidget> closingWindow)
    {
        const QPointer<Listener> self(this);
        const bool mayQuit = co_await askBeforeQuitting(m_owner->m_askBeforeQuit);
        if (!self)
            co_return;
        if (!mayQuit) {
            m_handling = false;
            co_return;
        }
        if (closingWindow) {
            m_windowMayClose = true;
            closingWindow->close();
        }
        try {
            co_await m_owner->handleExitRequest();
        } catch (const std::exception &e) {
            appLifecycleLog().severe(
                QStringLiteral("Handling the request to quit failed; quitting"),
                LogError::fromException(e));
        }
        QCoreApplication::exit(0);
    }

    static QCoro::Task<bool> askBeforeQuitting(QuitQuestion question)
    {
        if (!question)
            co_return true;
        try {
            co_return co_await question();
        } catch (const std::exception &e) {
            // Unsaved work is worth more than a quit that did not happen.
            appLifecycleLog().severe(QStringLiteral("Asking before quitting failed; not quitting"),
                                     LogError::fromException(e));
            co_return false;
        }
    }

    AppLifecycle *m_owner;
    bool m_handling = false;
    bool m_windowMayClose = false;
};

AppLifecycle::AppLifecycle(QWidget *child,
                           Shutdown shutdown,
                           QuitQuestion askBeforeQuit,
                           QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_shutdown(shutdown ? std::move(shutdown) : Shutdown(&shutdownEngine))
    , m_askBeforeQuit(std::move(askBeforeQuit))
    , m_listener(std::make_unique<Listener>(this))
{}

AppLifecycle::~AppLifecycle() = default;

bool AppLifecycle::shutdownBegun(const QWidget *widget)
{
    const AppLifecycle *lifecycle = findProvider<AppLifecycle>(widget);
    return lifecycle && lifecycle->m_shutdownBegun;
}

QCoro::Task<> AppLifecycle::handleExitRequest()
{
    const std::chrono::milliseconds timeout = m_shutdownTimeout;
    QFuture<void> shutdown;
    if (!m_shutdownBegun)
        emit shutdownBeginning();
    m_shutdownBegun = true;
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
