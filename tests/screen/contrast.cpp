/*
 * Turns each sRGB channel into linear light, weights the three channels into a relative luminance,
 * and compares two luminances as a ratio. patchOf counts the opaque colours of an area, takes the
 * most frequent as the background, then keeps the colour whose ratio to it is highest.
 */
#include "contrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace test {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green())
        + 0.0722 * linear(color.blue());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21; the 0.05 keeps the ratio finite when one
    // colour is black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Patch patchOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour; an area
    // outside the image gives no counts.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    }
    Patch patch;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            patch.background = QColor::fromRgb(it.key());
        }
    }
    // Starting the foreground at the background makes contrast() 1, so a one-colour area gives
    // that colour for both.
    patch.foreground = patch.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor color = QColor::fromRgb(it.key());
        if (contrastRatio(color, patch.background) > patch.contrast())
            patch.foreground = color;
    }
    return patch;
}

} // namespace test
