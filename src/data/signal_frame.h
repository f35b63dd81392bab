#pragma once

#include <array>

// What one analysed-signal item contributes to the signal history: whether it carries beats
// and downbeats, and its seven four-band values (instant, the five averages, the reference),
// each band in the engine's order (high, mid-high, mid-low, low).
struct SignalFrame final
{
    using Bands = std::array<double, 4>;

    static constexpr int eqCount = 7;
    static constexpr int referenceIndex = 6;

    bool hasBeats = false;
    bool hasDownbeats = false;
    std::array<Bands, eqCount> eqs{};
};
