#pragma once

#include "modules/simulation.h"

#include <cstdint>

namespace quor::engine::signal_data {

// The synthetic music at a moment of simulated time, as running effects hear it: each band's
// level from 0 to 1 and where the beat is. Silent, with no beats, while the audio input is off.
struct Sound
{
    double low = 0;
    double lowMid = 0;
    double highMid = 0;
    double high = 0;
    // Beats since the simulation clock started; the first of every four starts a bar.
    std::uint64_t beats = 0;
    // From 0 at a beat to just below 1 before the next.
    double beatPhase = 0;
    bool live = false;
};

inline constexpr std::uint64_t beatsPerBar = 4;

Sound soundAt(simulation::Duration time);

} // namespace quor::engine::signal_data
