#pragma once

#include <QColor>
#include <QString>

// Hexadecimal text and 8-bit channels of a toolkit colour.
namespace ColorConversion {

// Six upper-case hexadecimal digits RRGGBB of the 8-bit channels; alpha is not shown.
QString toHex(const QColor &color);

// The colour of a base-16 number v (an optional sign, then hexadecimal digits): red, green and
// blue from bits 16-23, 8-15 and 0-7 of v, alpha from bits 24-31 of v + 0xFF000000, so that
// six digits give an opaque colour. Throws std::invalid_argument for any other text.
QColor fromHex(const QString &text);

// A channel times 255, rounded half away from zero and clamped to 0..255.
int red8(const QColor &color);
int green8(const QColor &color);
int blue8(const QColor &color);

} // namespace ColorConversion
