#pragma once

#include "engine_types.h"
#include "modules/signal_data.h"

#include <array>

namespace quor::engine {

// What the bindings of layer transforms read at one preview frame, each from 0 to 1, taken once
// per frame for every layer of every preview.
class BindingValues final
{
public:
    BindingValues() = default;
    explicit BindingValues(const signal_data::Moment &moment);

    // The value that `binding` reads; 0 for an averaging option the engine does not know.
    double of(const Binding &binding) const;

private:
    // Per band: high, mid-high, mid-low, low.
    using Bands = std::array<double, 4>;

    // Where the moment lies around a beat (a downbeat): 0.5 on it, 0 and 1 half a beat (a bar)
    // away. Silence is as far from a beat as can be.
    double m_beat = 0;
    double m_downbeat = 0;
    // Each averaging option's band levels as shares of the bands' references.
    std::array<Bands, 6> m_bands{};
    // The instant band levels on the fixed full scale, as effects hear them.
    Bands m_levels{};
};

} // namespace quor::engine
