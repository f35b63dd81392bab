#include "widgets/hsv_color.h"

#include <algorithm>

namespace {

// HSL saturation of an HSV colour; zero where it is undefined (black and white).
double hslSaturation(double value, double lightness)
{
    const double range = std::min(lightness, 1 - lightness);
    return range <= 0 ? 0 : (value - lightness) / range;
}

} // namespace

HsvColor HsvColor::fromColor(const QColor &color)
{
    const QColor hsv = color.toHsv();
    // Greys have no hue of their own (QColor gives -1): they start at red.
    const double hue = hsv.hsvHueF() < 0 ? 0 : hsv.hsvHueF() * 360;
    return {hue, hsv.hsvSaturationF(), hsv.valueF(), hsv.alphaF()};
}

QColor HsvColor::toColor() const
{
    const double h = std::clamp(hue, 0.0, 360.0) / 360.0;
    return QColor::fromHsvF(float(h >= 1 ? 0 : h),
                            float(std::clamp(saturation, 0.0, 1.0)),
                            float(std::clamp(value, 0.0, 1.0)),
                            float(std::clamp(alpha, 0.0, 1.0)))
        .toRgb();
}

double HsvColor::lightness() const
{
    return value * (1 - saturation / 2);
}

HsvColor HsvColor::withLightness(double newLightness) const
{
    const double l = std::clamp(newLightness, 0.0, 1.0);
    const double current = lightness();
    // Black keeps, as its HSV saturation, the limit that the HSL saturation approaches there
    // (2s / (1 + s)), so that leaving black restores the colour that went into it.
    const double s = current <= 0 ? saturation / (2 - saturation) : hslSaturation(value, current);
    HsvColor result = *this;
    result.value = l + s * std::min(l, 1 - l);
    result.saturation = result.value > 0 ? 2 * (1 - l / result.value) : 2 * s / (1 + s);
    return result;
}
