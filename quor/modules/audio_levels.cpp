/*
 * Streams per-channel meter readings of the current audio input to every open sink at a fixed
 * period. createLevelsStream adds a sink under the shared mutex and asks the simulation to call
 * measure on that period. Each call of measure computes every channel's level and a held peak that
 * falls back at a fixed rate, and returns false once no stream is open. closeStreams, registered
 * with the simulation, closes every sink and drops the held peaks.
 */
#include "engine_ops.h"
#include "modules/audio_input.h"
#include "modules/simulation.h"
#include "quor_contract.h"
#include "runtime/sink_set.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace quor::engine::audio_levels {

namespace {

// Integer division gives 33'333 ticks per reading; the fraction of a thirtieth is dropped.
constexpr simulation::Duration period(1'000'000 / 30);
// How fast the held peak falls back to the level.
constexpr float peakFallDbPerSecond = 20;

struct Meters
{
    // Guards both the sinks and the peaks: measure runs on the simulation's schedule, while
    // createLevelsStream and the test count come from other callers.
    std::mutex mutex;
    SinkSet<AudioLevels> sinks;
    // Held peak per channel in decibels, indexed like the current device's channels.
    std::vector<float> peaks;
};

Meters &meters()
{
    static Meters instance;
    return instance;
}

// One reading of every channel of the current device, sent to every open stream. False once no
// stream is open.
bool measure()
{
    const AudioConfig device = audio_input::current();
    const bool live = audio_input::live(device);
    const double seconds = std::chrono::duration<double>(simulation::elapsed()).count();
    const float fall = peakFallDbPerSecond * std::chrono::duration<float>(period).count();

    Meters &all = meters();
    const std::lock_guard lock(all.mutex);
    // New channels start their peak at silence, and channels beyond the device's count are
    // dropped, so a device change keeps the indexes aligned.
    all.peaks.resize(device.channels.size(), audio_input::silenceDb);
    AudioLevels levels;
    for (std::size_t i = 0; i < device.channels.size(); ++i) {
        const float level = live && device.channels[i].enabled ? audio_input::levelDb(i, seconds)
                                                               : audio_input::silenceDb;
        // The peak falls by about 0.667 dB per reading (20 dB/s times 1/30 s): a peak of -10 with
        // a level of -30 becomes about -10.667, and a louder level replaces it at once.
        all.peaks[i] = std::max(level, all.peaks[i] - fall);
        levels.levels.push_back(level);
        levels.secondaryLevels.push_back(all.peaks[i]);
    }
    return all.sinks.post(levels);
}

void closeStreams()
{
    Meters &all = meters();
    const std::lock_guard lock(all.mutex);
    all.sinks.closeAll();
    // Clearing the peaks makes the next stream start from silence rather than from stale values.
    all.peaks.clear();
}

[[maybe_unused]] const bool registered = simulation::registerModule({nullptr, &closeStreams});

} // namespace

void createLevelsStream(Sink<AudioLevels> sink)
{
    {
        Meters &all = meters();
        const std::lock_guard lock(all.mutex);
        all.sinks.add(std::move(sink));
    }
    simulation::every("audio levels", period, &measure);
}

} // namespace quor::engine::audio_levels

// Test hook that counts the open sinks; it reaches the anonymous-namespace meters() through the
// using-directive.
extern "C" int64_t quor_test_levels_stream_count(void)
{
    using namespace quor::engine::audio_levels;
    Meters &all = meters();
    const std::lock_guard lock(all.mutex);
    return all.sinks.openCount();
}
