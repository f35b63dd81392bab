/*
 * Turns one simulated moment into every value that transform bindings read, all computed once in
 * the constructor: beat and downbeat position, each averaging option's band levels as shares of
 * the reference, and the instant levels clamped to 0..1. of() then only selects the stored value
 * that matches the binding's alternative, so reading many bindings per frame costs no
 * recomputation.
 */
#include "modules/binding_values.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace quor::engine {

namespace {

double aroundEvent(double phase)
{
    // Shifts by half a beat so that phase 0 (on the beat) maps to 0.5: phase 0.25 gives 0.75 and
    // 0.75 gives 0.25; the floor keeps the result in [0, 1) for any finite phase.
    const double centred = phase + 0.5;
    return centred - std::floor(centred);
}

double shareOf(float level, float reference)
{
    // A reference of zero or below gives 0 instead of a division; a non-finite share also gives 0,
    // and a level of 3 against a reference of 2 gives 1.5, clamped to 1.
    const double share = reference > 0 ? double(level) / double(reference) : 0;
    return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
}

} // namespace

BindingValues::BindingValues(const signal_data::Moment &moment)
{
    const signal_data::Sound &sound = moment.sound;
    // When there is no live sound, the beat and downbeat stay 0, the value farthest from an event.
    if (sound.live) {
        m_beat = aroundEvent(sound.beatPhase);
        // Position in the bar from 0 to 1: with four beats per bar, 6 beats at phase 0.5 give (2 +
        // 0.5) / 4 = 0.625.
        const double bar = (double(sound.beats % signal_data::beatsPerBar) + sound.beatPhase)
            / double(signal_data::beatsPerBar);
        m_downbeat = aroundEvent(bar);
    }
    const SignalData &analysis = moment.analysis;
    const FourBandEq &reference = analysis.reference;
    // The order must match the averaging option indexes that of() uses, and the count must match
    // the six slots of m_bands.
    const FourBandEq *options[] = {&analysis.instant,
                                   &analysis.average1,
                                   &analysis.average2,
                                   &analysis.average3,
                                   &analysis.average4,
                                   &analysis.average5};
    for (std::size_t option = 0; option < m_bands.size(); ++option) {
        const FourBandEq &eq = *options[option];
        m_bands[option] = {shareOf(eq.high, reference.high),
                           shareOf(eq.midHigh, reference.midHigh),
                           shareOf(eq.midLow, reference.midLow),
                           shareOf(eq.low, reference.low)};
    }
    m_levels = {sound.high, sound.highMid, sound.lowMid, sound.low};
    for (double &level : m_levels)
        level = std::clamp(level, 0.0, 1.0);
}

double BindingValues::of(const Binding &binding) const
{
    const auto band = [this](EqBindingOption option, std::size_t index) {
        const auto averaging = std::size_t(option);
        // An option index of six or more reads 0 instead of going past the array.
        return averaging < m_bands.size() ? m_bands[averaging][index] : 0.0;
    };
    return std::visit(
        [&](const auto &b) -> double {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, Binding_Beat>)
                return m_beat;
            else if constexpr (std::is_same_v<B, Binding_Downbeat>)
                return m_downbeat;
            else if constexpr (std::is_same_v<B, Binding_EqHigh>)
                return band(b.field0, 0);
            else if constexpr (std::is_same_v<B, Binding_EqMidHigh>)
                return band(b.field0, 1);
            else if constexpr (std::is_same_v<B, Binding_EqMidLow>)
                return band(b.field0, 2);
            else if constexpr (std::is_same_v<B, Binding_EqLow>)
                return band(b.field0, 3);
            else if constexpr (std::is_same_v<B, Binding_Highs>)
                return m_levels[0];
            else if constexpr (std::is_same_v<B, Binding_MidHighs>)
                return m_levels[1];
            else if constexpr (std::is_same_v<B, Binding_MidLows>)
                return m_levels[2];
            else
                return m_levels[3];
        },
        binding);
}

} // namespace quor::engine
