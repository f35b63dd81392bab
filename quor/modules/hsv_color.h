#pragma once

#include <array>

namespace quor::engine {

// A colour as hue, saturation and value, for the colour modifiers of schemes and the transforms
// of layers.
struct HsvColor
{
    double hue = 0; // degrees, 0 to 360
    double saturation = 0; // 0 to 1
    double value = 0; // 0 to 1

    // From red, green and blue channels of 0 to 1.
    static HsvColor fromRgb(double r, double g, double b);
    // The red, green and blue channels, from 0 to 1.
    std::array<double, 3> toRgb() const;
};

} // namespace quor::engine
