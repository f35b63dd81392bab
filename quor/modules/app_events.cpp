#include "modules/app_events.h"

#include "engine_ops.h"

#include <mutex>
#include <vector>

namespace quor::engine::app_events {

namespace {

struct Subscribers
{
    // Held while posting so that every stream sees events in the same order.
    std::mutex mutex;
    std::vector<Sink<AppEvent>> sinks;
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
    std::erase_if(all.sinks, [](const Sink<AppEvent> &open) { return open.isClosed(); });
    all.sinks.push_back(std::move(sink));
}

void broadcast(const AppEvent &event)
{
    Subscribers &all = subscribers();
    const std::lock_guard lock(all.mutex);
    std::erase_if(all.sinks, [&event](const Sink<AppEvent> &open) { return !open.add(event); });
}

} // namespace quor::engine::app_events
