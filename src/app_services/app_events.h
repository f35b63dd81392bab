#pragma once

#include "app_services/app_event_subscription.h"
#include "core/single_child_provider.h"
#include "quor/api/app_events.h"
#include "quor/stream.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Subscribes once to the engine's application events and hands each event to every current
// listener, one event per turn of the event loop, in the engine's order. Events that arrive
// while nobody listens are dropped.
class AppEvents final : public SingleChildProvider
{
    Q_OBJECT

public:
    using Listener = std::function<void(const AppEvent &)>;
    using StreamSource = std::function<quor::Stream<AppEvent>()>;

    // Opens `source` (the engine's event stream unless a test gives another) once, right away.
    explicit AppEvents(QWidget *child,
                       const StreamSource &source = createAppEventStream,
                       QWidget *parent = nullptr);
    ~AppEvents() override;

    // The nearest AppEvents above the widget; throws std::logic_error when there is none.
    static AppEvents *of(const QWidget *widget);

    // Events that arrive from now on reach `listener` until the subscription is cancelled or
    // destroyed, `context` is destroyed, or this provider goes away.
    [[nodiscard]] AppEventSubscription listen(QObject *context, Listener listener);

private:
    struct Entry
    {
        std::shared_ptr<bool> active;
        QPointer<QObject> context;
        bool hasContext = false;
        Listener listener;
    };

    void broadcast(const AppEvent &event);

    std::vector<std::shared_ptr<Entry>> m_listeners;
    quor::StreamSubscription m_subscription;
};
