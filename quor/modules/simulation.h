#pragma once

#include <chrono>
#include <functional>
#include <string>

// The stand-in engine's simulated hardware (network devices, MIDI ports, audio input) runs on one
// thread of its own, never on the worker, in simulated time: real time multiplied by
// $KELVORA_ENGINE_TIME_SCALE (default 1), so that tests need not wait for it.
namespace quor::engine::simulation {

using Duration = std::chrono::microseconds;

// Simulated time since the simulation clock was first read.
Duration elapsed();

// Runs `tick` on the simulation thread every `period` of simulated time, the first time one
// period from now, until it returns false. A task whose name is already scheduled is not
// added again. Safe from any thread, the simulation thread included.
void every(const std::string &name, Duration period, std::function<bool()> tick);

// What a module does when the engine starts (resume the hardware it drives) and stops (close
// its streams and forget its running state).
struct ModuleHooks
{
    std::function<void()> start;
    std::function<void()> stop;
};
// Registered once per module, during static initialisation.
bool registerModule(ModuleHooks hooks);

// Called by the engine's start-up: runs every module's start hook.
void start();
// Called by the engine's shutdown: ends every task, joins the simulation thread and runs every
// module's stop hook. Tasks may be scheduled again afterwards.
void stop();

} // namespace quor::engine::simulation
