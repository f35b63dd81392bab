#include "theme/app_theme.h"

#include "theme/app_fonts.h"

#include <algorithm>
#include <cmath>

QColor AppTheme::shiftValue(QRgb color, double delta)
{
    const int maxChannel = std::max({qRed(color), qGreen(color), qBlue(color)});
    const double value = std::clamp(maxChannel / 255.0 + delta, 0.0, 1.0);
    // Hue and saturation stay put when every channel scales with the value; black has no hue,
    // so it becomes the grey of the new value. std::round rounds halves away from zero.
    const auto channel = [&](int c) {
        const double share = maxChannel == 0 ? 1.0 : c / double(maxChannel);
        return int(std::round(value * 255.0 * share));
    };
    return QColor(channel(qRed(color)),
                  channel(qGreen(color)),
                  channel(qBlue(color)),
                  qAlpha(color));
}

QColor AppTheme::backgroundColorL1()
{
    return shiftValue(baseBackground, 0.05);
}

QColor AppTheme::backgroundColorL2()
{
    return shiftValue(baseBackground, 0.10);
}

QColor AppTheme::backgroundColorD1()
{
    return shiftValue(baseBackground, -0.05);
}

QColor AppTheme::backgroundColorD2()
{
    return shiftValue(baseBackground, -0.10);
}

QColor AppTheme::disabledTextColor()
{
    return shiftValue(0xFFFFFFFF, -0.6);
}

QColor AppTheme::color()
{
    return QColor::fromRgba(0xFF9C27B0);
}

QFont AppTheme::textStyle()
{
    QFont font{QString(textFontFamily)};
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

QFont AppTheme::fixedWidthFontStyle()
{
    // The theme's medium body style is this text style (AppMaterial::themeData() derives its text
    // theme from it), so the code font needs nothing from the material above.
    QFont font = textStyle();
    font.setFamilies({QString(codeFontFamily), QString(codeFallbackFontFamily)});
    font.setStyleHint(QFont::Monospace);
    return font;
}
