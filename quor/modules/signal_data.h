#pragma once

#include "engine_types.h"
#include "modules/simulation.h"

#include <array>
#include <cstdint>
#include <optional>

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

// Per band: high, mid-high, mid-low, low.
using Bands = std::array<float, 4>;

Sound soundAt(simulation::Duration time);

// The analysis of the synthetic music, frame after frame at 60 frames a second: the instant band
// levels, their five averages, and the reference each band is measured against.
class Analysis final
{
public:
    // Music frame `frame`, or silence when the input is not `live`. Frames come in order: the
    // averages and the reference carry over from the frame analysed before.
    SignalData next(std::uint64_t frame, bool live);

private:
    std::array<Bands, 5> m_averages{};
    // Starts at full scale and follows the music down.
    Bands m_reference = fullScaleBands();

    static Bands fullScaleBands();
};

// What the previews hear at a moment of simulated time: the sound that effects play to, and the
// analysis of the music frame playing then.
struct Moment
{
    Sound sound;
    SignalData analysis{};
};

// Follows the music along simulated time for the previews. It analyses every frame up to the one
// playing, so that the averages a preview hears are those that the signal stream shows. Used from
// one thread.
class Follower final
{
public:
    Moment at(simulation::Duration time);

private:
    Analysis m_analysis;
    // The frame analysed last and its analysis.
    std::optional<std::uint64_t> m_frame;
    SignalData m_last{};
};

} // namespace quor::engine::signal_data
