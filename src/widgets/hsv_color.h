#pragma once

#include <QColor>

// A colour by hue (degrees, 0 to 360), saturation, value and alpha (0 to 1). Unlike QColor it
// keeps a hue and saturation on black, white and greys, so a picker can hold them there.
struct HsvColor
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double alpha = 1;

    static HsvColor fromColor(const QColor &color);
    QColor toColor() const;

    // Lightness in the HSL sense, 0 (black) to 1 (white).
    double lightness() const;
    // The same hue and HSL saturation at another lightness (white keeps only the hue).
    HsvColor withLightness(double lightness) const;

    friend bool operator==(const HsvColor &, const HsvColor &) = default;
};
