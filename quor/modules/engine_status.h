#pragma once

#include "engine_types.h"

namespace quor::engine::engine_status {

// Records the engine's status and tells every app-event stream, even when it did not change.
void setEngineStatus(EngineStatus status);

} // namespace quor::engine::engine_status
