#pragma once

#include "engine_types.h"

namespace quor::engine::engine_status {

// Records the engine's status and tells every app-event stream, even when it did not change.
void setEngineStatus(EngineStatus status);

// Whether the chosen audio input is connected: a running engine turns to audioDeviceNotFound when
// it is not, and runs again once it is; any other status stays. Tells the app-event streams of a
// change, and of the status as it is when another input was chosen: the app reads the chosen
// input again on each event.
void reportAudioDevice(bool connected, bool choiceChanged);

} // namespace quor::engine::engine_status
