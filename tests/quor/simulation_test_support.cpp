#include "simulation_test_support.h"

#include <QtGlobal>

namespace {

// The simulated devices, ports and audio input run ten times faster than real time in these
// tests, unless the environment asks for another pace. Set before the engine is loaded.
[[maybe_unused]] const bool fastSimulation = [] {
    if (!qEnvironmentVariableIsSet("KELVORA_ENGINE_TIME_SCALE"))
        qputenv("KELVORA_ENGINE_TIME_SCALE", "10");
    return true;
}();

} // namespace
