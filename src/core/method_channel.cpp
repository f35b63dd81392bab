/*
 * Delivers channel calls through the application's event loop. A process-wide registry maps each
 * channel name to one handler. Every call gets a shared `State` holding a promise whose future the
 * caller receives. Copies of `Reply` share that state, and the first of `success`, `error`,
 * `notImplemented` or the state's destruction claims it; any later answer is ignored. Each
 * registration gets a new id, so the destruction of a context object removes only the handler
 * registered with it.
 */
#include "core/method_channel.h"

#include "core/method_call_error.h"

#include <QCoreApplication>
#include <QPromise>

#include <atomic>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

struct MethodChannel::Reply::State
{
    State(QString channel, QString method)
        : channel(std::move(channel))
        , method(std::move(method))
    {
        // Started at once, so the future reports itself running until one answer finishes it.
        promise.start();
    }

    State(const State &) = delete;
    State &operator=(const State &) = delete;

    ~State()
    {
        // Fails the call if nothing answered before the last reply went away, as when a handler
        // keeps no copy of the reply or the queued call is never delivered. After an answer,
        // `claim` makes this a no-op.
        fail(MethodCallError(
            QStringLiteral("no-reply"),
            QStringLiteral("The handler of %1 did not answer %2").arg(channel, method)));
    }

    // Only the first caller across all threads gets true.
    bool claim() { return !answered.exchange(true); }

    void fail(const MethodCallError &error)
    {
        if (!claim())
            return;
        promise.setException(std::make_exception_ptr(error));
        promise.finish();
    }

    const QString channel;
    const QString method;
    QPromise<QVariant> promise;
    std::atomic<bool> answered = false;
};

namespace {

struct HandlerEntry
{
    quint64 id = 0;
    // Shared so that a handler replaced or removed during a call stays alive until that call
    // returns.
    std::shared_ptr<const MethodChannel::Handler> handler;
};

struct Registry
{
    std::mutex mutex;
    std::unordered_map<QString, HandlerEntry> handlers;
    quint64 nextId = 1;
};

// Never destroyed: calls may still be made while the process exits.
Registry &registry()
{
    static union Storage
    {
        Storage()
            : value()
        {}
        ~Storage() {}
        Registry value;
    } storage;
    return storage.value;
}

std::shared_ptr<const MethodChannel::Handler> handlerFor(const QString &channel)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.handlers.find(channel);
    // Looked up when the call is delivered, not when it is made.
    return found == r.handlers.end() ? nullptr : found->second.handler;
}

} // namespace

MethodChannel::Reply::Reply(std::shared_ptr<State> state)
    : m_state(std::move(state))
{}

void MethodChannel::Reply::success(const QVariant &value) const
{
    // A second answer is ignored.
    if (!m_state->claim())
        return;
    m_state->promise.addResult(value);
    m_state->promise.finish();
}

void MethodChannel::Reply::error(const QString &code,
                                 const QString &message,
                                 const QVariant &details) const
{
    m_state->fail(MethodCallError(code, message, details));
}

void MethodChannel::Reply::notImplemented() const
{
    m_state->fail(MethodCallError::notImplemented(m_state->channel, m_state->method));
}

MethodChannel::MethodChannel(const QString &name)
    : m_name(name)
{}

QFuture<QVariant> MethodChannel::invokeMethod(const QString &method,
                                              const QVariant &arguments) const
{
    auto state = std::make_shared<Reply::State>(m_name, method);
    // The future is taken before `state` is moved into the queued call.
    QFuture<QVariant> future = state->promise.future();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        // Without an application object, the returned future has already finished with this error.
        state->fail(
            MethodCallError(QStringLiteral("unavailable"),
                            QStringLiteral("No event loop delivers calls on %1").arg(m_name)));
        return future;
    }
    // If the application goes before delivering the call, the dropped state fails it.
    QMetaObject::invokeMethod(
        app,
        [call = Call{method, arguments}, reply = Reply(std::move(state))] {
            // The lookup releases the registry lock before the handler runs, so a handler can set
            // handlers itself.
            const std::shared_ptr<const Handler> handler = handlerFor(reply.m_state->channel);
            if (!handler) {
                reply.notImplemented();
                return;
            }
            try {
                (*handler)(call, reply);
            } catch (const std::exception &exception) {
                // A handler that throws after answering leaves its answer in place, since `fail`
                // only claims an unanswered call.
                reply.error(QStringLiteral("error"), QString::fromUtf8(exception.what()));
            } catch (...) {
                reply.error(QStringLiteral("error"), QStringLiteral("Unknown exception"));
            }
        },
        Qt::QueuedConnection);
    return future;
}

void MethodChannel::setMethodCallHandler(Handler handler, QObject *context) const
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    if (!handler) {
        // An empty handler removes any registration for this channel.
        r.handlers.erase(m_name);
        return;
    }
    // If handler A (id 1, context X) is replaced by B (id 2), destroying X finds id 2 and keeps B.
    const quint64 id = r.nextId++;
    r.handlers[m_name] = {id, std::make_shared<const Handler>(std::move(handler))};
    if (!context)
        return;
    QObject::connect(context, &QObject::destroyed, [name = m_name, id] {
        Registry &r = registry();
        const std::lock_guard lock(r.mutex);
        if (const auto found = r.handlers.find(name);
            found != r.handlers.end() && found->second.id == id)
            r.handlers.erase(found);
    });
}
