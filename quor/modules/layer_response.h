#pragma once

#include "engine_types.h"
#include "modules/binding_values.h"
#include "modules/curve.h"

#include <vector>

namespace quor::engine {

// How the transforms of a layer change its output from frame to frame. Each transform reads its
// binding's value, maps it through its curve (the result held within 0 to 1) and drives its
// target; several transforms of one target multiply (opacity, brightness, saturation) or add up
// (hue).
class LayerResponse final
{
public:
    struct Adjustment
    {
        // How much of the layer reaches the blend with the layers below.
        double opacity = 1;
        double brightness = 1;
        double saturation = 1;
        // Turns of the colour wheel: a curve at its full value turns the hue once round.
        double hueTurns = 0;

        // False when apply would leave every colour as it is.
        bool changesColor() const;
        // Scales the colour's value and saturation and turns its hue, on channels from 0 to 1.
        void apply(double &r, double &g, double &b) const;
    };

    explicit LayerResponse(const std::vector<LayerTransform> &transforms);

    Adjustment at(const BindingValues &values) const;

private:
    struct Driver
    {
        transform::CurveReader curve;
        Binding binding;
        Target target;
    };

    std::vector<Driver> m_drivers;
};

} // namespace quor::engine
