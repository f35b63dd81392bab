#pragma once

#include <QColor>
#include <QFont>

// The application's one dark look. The background variants are derived from the base background
// on every call, so they cannot drift from it.
class AppTheme final
{
public:
    AppTheme() = delete;

    // The page background every variant below is derived from.
    static constexpr QRgb baseBackground = 0xFF282828;
    // Status icons and destructive buttons.
    static constexpr QRgb dangerColor = 0xFFEF5552;

    static QColor backgroundColorL1();
    static QColor backgroundColorL2();
    static QColor backgroundColorD1();
    static QColor backgroundColorD2();
    static QColor disabledTextColor();
    // The accent of primary buttons.
    static QColor color();

    static QFont textStyle();
    // The medium body style with the code font.
    static QFont fixedWidthFontStyle();

private:
    // The colour with its HSV value moved by `delta` and limited to 0..1, hue and saturation kept.
    static QColor shiftValue(QRgb color, double delta);
};
