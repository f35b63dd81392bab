#include "modules/app_events.h"

#include "engine_ops.h"
#include "runtime/sink_set.h"

#include <mutex>

namespace quor::engine::app_events {

namespace {

struct Subscribers
{
    // Held while posting so that every stream sees events in the same order.
    std::mutex mutex;
    SinkSet<AppEvent> sinks;
};

Subscribers &subscribers()
{
    static Subscribers instance;
    return instance;
}

} // namespace

void createAppEventStream(Sink<AppEvent> sink)
{
    Subscribers &all = subscribers();
    const std::lock_guard lock(all.mutex);
    all.sinks.add(std::move(sink));
}

void broadcast(const AppEvent &event)
{
    Subscribers &all = subscribers();
    const std::lock_guard lock(all.mutex);
    all.sinks.post(event);
}

} // namespace quor::engine::app_events
