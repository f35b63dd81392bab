#include "modules/engine_status.h"

#include "engine_ops.h"
#include "modules/app_events.h"

#include <mutex>

namespace quor::engine::engine_status {

namespace {

struct Status
{
    // Held while broadcasting so that events arrive in the order the status changed.
    std::mutex mutex;
    EngineStatus current = EngineStatus_Stopped{};
};

Status &status()
{
    static Status instance;
    return instance;
}

} // namespace

EngineStatus getEngineStatus()
{
    Status &engine = status();
    const std::lock_guard lock(engine.mutex);
    return engine.current;
}

void setEngineStatus(EngineStatus next)
{
    Status &engine = status();
    const std::lock_guard lock(engine.mutex);
    engine.current = next;
    app_events::broadcast(AppEvent_EngineStatusChanged{std::move(next)});
}

} // namespace quor::engine::engine_status
