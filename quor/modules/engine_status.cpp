/*
 * Holds the engine status behind one mutex. It broadcasts an app event for each change while still
 * holding that mutex. reportAudioDevice moves the status between running and the
 * missing-audio-device error.
 */
#include "modules/engine_status.h"

#include "engine_ops.h"
#include "modules/app_events.h"

#include <mutex>
#include <variant>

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

// Under the status's mutex.
void change(Status &engine, EngineStatus next)
{
    engine.current = next;
    app_events::broadcast(AppEvent_EngineStatusChanged{std::move(next)});
}

bool audioDeviceMissing(const EngineStatus &status)
{
    const auto *error = std::get_if<EngineStatus_Error>(&status);
    // True only for an Error whose cause is AudioDeviceNotFound; reportAudioDevice leaves every
    // other error as it is.
    return error && std::holds_alternative<EngineError_AudioDeviceNotFound>(error->field0);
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
    change(engine, std::move(next));
}

void reportAudioDevice(bool connected, bool choiceChanged)
{
    Status &engine = status();
    const std::lock_guard lock(engine.mutex);
    // Connecting clears only the missing-device error, and disconnecting turns only a running
    // engine into that error. In every other case a changed choice rebroadcasts the unchanged
    // status, and no change at all sends nothing.
    if (connected && audioDeviceMissing(engine.current))
        change(engine, EngineStatus_Running{});
    else if (!connected && std::holds_alternative<EngineStatus_Running>(engine.current))
        change(engine, EngineStatus_Error{EngineError_AudioDeviceNotFound{}});
    else if (choiceChanged)
        change(engine, engine.current);
}

} // namespace quor::engine::engine_status
