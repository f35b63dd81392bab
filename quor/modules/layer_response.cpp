/*
 * Turns a layer's transforms into one Adjustment per frame, then applies its colour part to a
 * light by way of HSV.
 */
#include "modules/layer_response.h"

#include "modules/hsv_color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quor::engine {

namespace {

// Clamps a curve's output into 0 to 1, so 1.4 gives 1, and a NaN or infinite output gives 0
// instead of reaching the adjustment.
double responseLevel(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

bool LayerResponse::Adjustment::changesColor() const
{
    // Whole turns leave the hue where it was: a hueTurns of 1 or 2 changes nothing, while 0.25
    // does.
    return brightness != 1 || saturation != 1 || hueTurns != std::floor(hueTurns);
}

void LayerResponse::Adjustment::apply(double &r, double &g, double &b) const
{
    HsvColor hsv = HsvColor::fromRgb(r, g, b);
    hsv.value *= brightness;
    hsv.saturation *= saturation;
    // Only the fractional turn counts: 1.25 turns adds 90 degrees, and fmod keeps the sum below
    // 360.
    hsv.hue = std::fmod(hsv.hue + 360 * (hueTurns - std::floor(hueTurns)), 360.0);
    const std::array<double, 3> rgb = hsv.toRgb();
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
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
            // Hue levels add while the others multiply. Two hue drivers at 0.5 make one whole turn
            // and so no change, while two opacity drivers at 0.5 give 0.25.
            adjustment.hueTurns += level;
            break;
        }
    }
    return adjustment;
}

} // namespace quor::engine
