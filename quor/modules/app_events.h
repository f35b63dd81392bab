#pragma once

#include "engine_types.h"

namespace quor::engine::app_events {

// Sends `event` to every open app-event stream. Safe from any thread.
void broadcast(const AppEvent &event);

} // namespace quor::engine::app_events
