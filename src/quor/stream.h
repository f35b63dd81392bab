#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace quor {

// What a subscription needs of the stream behind it, whatever its item type.
class StreamControl
{
public:
    virtual ~StreamControl() = default;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// Cancels its stream when destroyed, so a widget's subscription ends with the widget.
class StreamSubscription final
{
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::weak_ptr<StreamControl> control)
        : m_control(std::move(control))
    {}
    StreamSubscription(StreamSubscription &&) noexcept = default;
    StreamSubscription &operator=(StreamSubscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_control = std::move(other.m_control);
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription &) = delete;
    StreamSubscription &operator=(const StreamSubscription &) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        if (auto control = std::exchange(m_control, {}).lock())
            control->cancel();
    }
    void pause()
    {
        if (auto control = m_control.lock())
            control->pause();
    }
    void resume()
    {
        if (auto control = m_control.lock())
            control->resume();
    }

private:
    std::weak_ptr<StreamControl> m_control;
};

// Reports an error that reached the named stream without an error handler.
void reportUncaughtStreamError(const QString &stream, std::exception_ptr error);
// Reports a listener callback of the named stream that threw; delivery goes on.
void reportListenerFailure(const QString &stream, std::exception_ptr error);

// The producer side of a single-subscription stream. Events wait in order until someone
// listens (and while the subscription is paused); the end cancels the source.
template<class T>
class StreamController final :
    public StreamControl,
    public std::enable_shared_from_this<StreamController<T>>
{
public:
    struct Listener
    {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const T &)> onData;
        std::function<void(std::exception_ptr)> onError;
        std::function<void()> onDone;
    };

    // `name` says which stream a logged failure comes from.
    explicit StreamController(QString name = QStringLiteral("unnamed"))
        : m_name(std::move(name))
    {}

    const QString &name() const { return m_name; }

    // Runs once when the stream ends or is cancelled, to release the source.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

    void add(T item) { push(Event(std::in_place_index<0>, std::move(item))); }
    void addError(std::exception_ptr error) { push(Event(std::in_place_index<1>, error)); }
    void close() { push(Event(std::in_place_index<2>)); }
    bool isEnded() const { return m_ended; }

    void listen(Listener listener)
    {
        if (m_listened)
            throw std::logic_error("Stream has already been listened to");
        m_listened = true;
        m_listener = std::move(listener);
        // Buffered events arrive after listen() returns, as later ones do.
        scheduleFlush();
    }

    void cancel() override
    {
        m_cancelled = true;
        m_events.clear();
        m_listener = {};
        end();
    }
    void pause() override { m_paused = true; }
    void resume() override
    {
        m_paused = false;
        scheduleFlush();
    }

private:
    struct Done
    {};
    using Event = std::variant<T, std::exception_ptr, Done>;

    void push(Event event)
    {
        if (m_cancelled || m_closedByProducer)
            return;
        if (std::holds_alternative<Done>(event))
            m_closedByProducer = true;
        m_events.push_back(std::move(event));
        if (m_closedByProducer)
            end(); // the source has nothing more to say; buffered events still arrive
        if (!m_flushScheduled)
            flush();
    }

    bool ready() const { return m_listened && !m_paused && !m_cancelled; }

    void scheduleFlush()
    {
        if (m_flushScheduled || m_events.empty())
            return;
        m_flushScheduled = true;
        std::weak_ptr<StreamController> weak = this->shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (auto self = weak.lock()) {
                    self->m_flushScheduled = false;
                    self->flush();
                }
            },
            Qt::QueuedConnection);
    }

    void flush()
    {
        auto keepAlive = this->shared_from_this();
        while (ready() && !m_events.empty()) {
            if (m_listener.hasContext && !m_listener.context) {
                cancel(); // the listener's owner is gone
                return;
            }
            Event event = std::move(m_events.front());
            m_events.pop_front();
            deliver(event);
        }
    }

    void deliver(Event &event)
    {
        // Each callback is called on a copy: it may cancel the subscription, which drops the
        // listener while the callback still runs.
        if (auto *item = std::get_if<0>(&event)) {
            if (const auto onData = m_listener.onData)
                guarded([&] { onData(*item); });
        } else if (auto *error = std::get_if<1>(&event)) {
            if (const auto onError = m_listener.onError)
                guarded([&] { onError(*error); });
            else
                reportUncaughtStreamError(m_name, *error);
        } else {
            auto onDone = std::move(m_listener.onDone);
            m_listener = {};
            m_cancelled = true;
            if (onDone)
                guarded(onDone);
        }
    }

    // A listener that throws must neither end the subscription nor reach the event loop.
    template<class Callback>
    void guarded(const Callback &callback) const
    {
        try {
            callback();
        } catch (...) {
            reportListenerFailure(m_name, std::current_exception());
        }
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        if (auto onEnd = std::move(m_onEnd))
            onEnd();
    }

    QString m_name;
    std::deque<Event> m_events;
    Listener m_listener;
    std::function<void()> m_onEnd;
    bool m_listened = false;
    bool m_paused = false;
    bool m_cancelled = false;
    bool m_closedByProducer = false;
    bool m_ended = false;
    bool m_flushScheduled = false;
};

// A single-subscription stream of engine items.
template<class T>
class Stream final
{
public:
    explicit Stream(std::shared_ptr<StreamController<T>> controller)
        : m_controller(std::move(controller))
    {}

    // Callbacks run on the UI thread; none runs after `context` (if given) is destroyed.
    // An error ends the stream after onError; onDone follows the end.
    [[nodiscard]] StreamSubscription listen(QObject *context,
                                            std::function<void(const T &)> onData,
                                            std::function<void(std::exception_ptr)> onError = {},
                                            std::function<void()> onDone = {}) const
    {
        m_controller->listen({context,
                              context != nullptr,
                              std::move(onData),
                              std::move(onError),
                              std::move(onDone)});
        return StreamSubscription(m_controller);
    }

private:
    std::shared_ptr<StreamController<T>> m_controller;
};

} // namespace quor
