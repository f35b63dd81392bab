#pragma once

#include <functional>

namespace quor::engine {

// Work that must end when the user interface's runtime shuts down, before the process tears
// down the engine's statics: threads of the engine's own (simulation, previews). Registered
// once per module during static initialisation.
bool addShutdownHook(std::function<void()> hook);
void runShutdownHooks();

} // namespace quor::engine
