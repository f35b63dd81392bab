#include "engine_ops.h"
#include "modules/audio_input.h"
#include "modules/engine_status.h"
#include "modules/simulation.h"
#include "runtime/engine_log.h"
#include "state/store.h"

namespace quor::engine::initialize {

namespace {

// The engine runs on with whatever it could not keep, and without the audio input it was told to
// use; the user learns of either from the status.
EngineStatus startStatus()
{
    const QString problem = state::store().startProblem();
    if (!problem.isEmpty())
        return EngineStatus_Error{EngineError_Unexpected{problem.toStdString()}};
    if (!audio_input::chosenConnected())
        return EngineStatus_Error{EngineError_AudioDeviceNotFound{}};
    return EngineStatus_Running{};
}

} // namespace

void initializeEngine()
{
    state::store().load();
    log(LogLevel::Info,
        "quor.initialize",
        "engine running; state kept in " + state::Store::dataDirectory().toStdString());
    // Resumes the simulated hardware: stored MIDI connections, device health watching, the
    // active scene's lights.
    simulation::start();
    engine_status::setEngineStatus(startStatus());
}

void shutdownEngine()
{
    engine_status::setEngineStatus(EngineStatus_Stopped{});
    // Ends the simulated streams and their thread before the state they read is closed.
    simulation::stop();
    state::store().close();
}

} // namespace quor::engine::initialize
