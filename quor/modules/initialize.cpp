#include "engine_ops.h"
#include "modules/engine_status.h"
#include "runtime/engine_log.h"
#include "state/store.h"

namespace quor::engine::initialize {

void initializeEngine()
{
    state::store().load();
    log(LogLevel::Info,
        "quor.initialize",
        "engine running; state kept in " + state::Store::dataDirectory().toStdString());
    engine_status::setEngineStatus(EngineStatus_Running{});
}

void shutdownEngine()
{
    engine_status::setEngineStatus(EngineStatus_Stopped{});
    state::store().close();
}

} // namespace quor::engine::initialize
