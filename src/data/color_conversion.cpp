/*
 * Converts toolkit colours to and from hexadecimal text and 8-bit channels. fromHex runs signed
 * base-16 text through parseHex and hexDigit into a 64-bit two's complement value, then unpacks
 * its bytes into channels. toHex packs the channels from red8, green8 and blue8 into six digits.
 */
#include "data/color_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace ColorConversion {

namespace {

int channel8(float channel)
{
    // Example: 0.5 times 255 is 127.5, which rounds to 128; a channel above 1, such as 1.2, clamps
    // to 255.
    return int(std::clamp(std::lround(double(channel) * 255), 0L, 255L));
}

std::optional<int> hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return std::nullopt;
}

// The number as a 64-bit two's complement value; none when the text is not a base-16 integer
// or does not fit in 64 bits.
std::optional<std::uint64_t> parseHex(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const std::optional<int> digit = hexDigit(text.at(i));
        // A value already above 2^60 would lose its top bits on the next shift, so such text
        // fails; leading zeros keep the value at 0 and do not count.
        if (!digit || value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = (value << 4) | std::uint64_t(*digit);
    }
    // Negation in two's complement: "-1" gives a value with all 64 bits set.
    return negative ? ~value + 1 : value;
}

} // namespace

QString toHex(const QColor &color)
{
    const unsigned rgb = unsigned(red8(color)) << 16 | unsigned(green8(color)) << 8
                         | unsigned(blue8(color));
    // Example: channels 255, 128 and 0 give 0xFF8000, printed as "FF8000"; a smaller value is
    // padded with leading zeros to six digits.
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QColor fromHex(const QString &text)
{
    const std::optional<std::uint64_t> parsed = parseHex(text);
    if (!parsed)
        throw std::invalid_argument("Invalid radix-16 number: \"" + text.toStdString() + '"');
    const std::uint64_t v = *parsed;
    // Example: "FF8000" gives v = 0xFF8000, so red 255, green 128 and blue 0; v + 0xFF000000 is
    // 0xFFFF8000, whose bits 24-31 give alpha 255.
    return QColor::fromRgb(int((v >> 16) & 255),
                           int((v >> 8) & 255),
                           int(v & 255),
                           int(((v + 0xFF000000u) >> 24) & 255));
}

int red8(const QColor &color)
{
    return channel8(color.redF());
}

int green8(const QColor &color)
{
    return channel8(color.greenF());
}

int blue8(const QColor &color)
{
    return channel8(color.blueF());
}

} // namespace ColorConversion
