#include "engine_ops.h"
#include "modules/engine_status.h"
#include "modules/simulation.h"
#include "runtime/engine_log.h"
#include "state/store.h"

namespace quor::engine::initialize {

void initializeEngine()
{
    state::store().load();
    log(LogLevel::Info,
        "quor.initialize",
        "engine running; state kept in " + state::Store::dataDirectory().toStdString());
    // Resumes the simulated hardware: stored MIDI connections, device health watching.
    simulation::start();
    // The engine runs on with whatever it could not keep; the user learns of it from the status.
    const QString problem = state::store().startProblem();
    if (problem.isEmpty())
        engine_status::setEngineStatus(EngineStatus_Running{});
    else
        engine_status::setEngineStatus(
            EngineStatus_Error{EngineError_Unexpected{problem.toStdString()}});
}

void shutdownEngine()
{
    engine_status::setEngineStatus(EngineStatus_Stopped{});
    // Ends the simulated streams and their thread before the state they read is closed.
    simulation::stop();
    state::store().close();
}

} // namespace quor::engine::initialize
