#include "modules/layer_response.h"

#include <algorithm>
#include <cmath>

namespace quor::engine {

namespace {

double responseLevel(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// Hue in turns, saturation and value of a colour, all from 0 to 1.
struct Hsv
{
    double h = 0, s = 0, v = 0;
};

Hsv hsvOf(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double range = max - std::min({r, g, b});
    Hsv hsv{0, max > 0 ? range / max : 0, max};
    if (range <= 0)
        return hsv;
    double sixths;
    if (max == r)
        sixths = (g - b) / range;
    else if (max == g)
        sixths = 2 + (b - r) / range;
    else
        sixths = 4 + (r - g) / range;
    hsv.h = sixths / 6;
    hsv.h -= std::floor(hsv.h);
    return hsv;
}

void rgbOf(const Hsv &hsv, double &r, double &g, double &b)
{
    const double sixths = hsv.h * 6;
    const double sector = std::floor(sixths);
    const double f = sixths - sector;
    const double p = hsv.v * (1 - hsv.s);
    const double q = hsv.v * (1 - hsv.s * f);
    const double t = hsv.v * (1 - hsv.s * (1 - f));
    switch (int(sector) % 6) {
    case 0:
        r = hsv.v, g = t, b = p;
        break;
    case 1:
        r = q, g = hsv.v, b = p;
        break;
    case 2:
        r = p, g = hsv.v, b = t;
        break;
    case 3:
        r = p, g = q, b = hsv.v;
        break;
    case 4:
        r = t, g = p, b = hsv.v;
        break;
    default:
        r = hsv.v, g = p, b = q;
        break;
    }
}

} // namespace

bool LayerResponse::Adjustment::changesColor() const
{
    return brightness != 1 || saturation != 1 || hueTurns != std::floor(hueTurns);
}

void LayerResponse::Adjustment::apply(double &r, double &g, double &b) const
{
    Hsv hsv = hsvOf(r, g, b);
    hsv.v *= brightness;
    hsv.s *= saturation;
    hsv.h += hueTurns;
    hsv.h -= std::floor(hsv.h);
    rgbOf(hsv, r, g, b);
}

LayerResponse::LayerResponse(const std::vector<LayerTransform> &transforms)
{
    m_drivers.reserve(transforms.size());
    for (const LayerTransform &transform : transforms)
        m_drivers.push_back(
            {transform::CurveReader(transform.curve), transform.binding, transform.target});
}

LayerResponse::Adjustment LayerResponse::at(const BindingValues &values) const
{
    Adjustment adjustment;
    for (const Driver &driver : m_drivers) {
        const double level = responseLevel(driver.curve.at(values.of(driver.binding)));
        // A target the engine does not know drives nothing.
        switch (driver.target) {
        case Target::opacity:
            adjustment.opacity *= level;
            break;
        case Target::brightness:
            adjustment.brightness *= level;
            break;
        case Target::saturation:
            adjustment.saturation *= level;
            break;
        case Target::hue:
            adjustment.hueTurns += level;
            break;
        }
    }
    return adjustment;
}

} // namespace quor::engine
