/*
 * Converts colours between RGB and HSV, with every channel from 0 to 1 and the hue in degrees.
 */
#include "modules/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace quor::engine {

HsvColor HsvColor::fromRgb(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    double hue = 0;
    if (delta > 0) {
        // For red as the maximum, fmod can return a negative value. For example, r = 1, g = 0 and
        // b = 0.5 give -30 degrees, which the step below turns into 330.
        if (max == r)
            hue = 60 * std::fmod((g - b) / delta, 6.0);
        else if (max == g)
            hue = 60 * ((b - r) / delta + 2);
        else
            hue = 60 * ((r - g) / delta + 4);
    }
    if (hue < 0)
        hue += 360;
    // Black has no saturation, so it gives 0 instead of dividing by zero; grey and black get hue
    // 0.
    return {hue, max > 0 ? delta / max : 0, max};
}

std::array<double, 3> HsvColor::toRgb() const
{
    const double chroma = value * saturation;
    const double sector = hue / 60;
    const double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    const double m = value - chroma;
    double r = 0;
    double g = 0;
    double b = 0;
    // Taking the sector modulo 6 maps a hue of 360 to sector 0. There, fmod(6, 2) is 0, which
    // makes x equal to 0, so the result is pure red, the same as hue 0.
    switch (int(sector) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    return {r + m, g + m, b + m};
}

} // namespace quor::engine
