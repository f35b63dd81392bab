/*
 * Maps the theme's colours onto Qt's palette roles, so Qt's own widgets and style draw in the same
 * dark look. The shading roles Light, Midlight, Mid and Dark come straight from AppTheme's
 * background steps rather than from fields of this struct.
 */
#include "theme/app_theme_data.h"

#include "theme/app_theme.h"

QPalette AppThemeData::palette() const
{
    const QColor white(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::Window, scaffoldBackgroundColor);
    palette.setColor(QPalette::WindowText, white);
    palette.setColor(QPalette::Base, inputDecorationTheme.fillColor);
    palette.setColor(QPalette::AlternateBase, canvasColor);
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::PlaceholderText, inputDecorationTheme.hintColor);
    palette.setColor(QPalette::Button, elevatedButtonTheme.background);
    palette.setColor(QPalette::ButtonText, elevatedButtonTheme.foreground);
    palette.setColor(QPalette::BrightText, colorScheme.error);
    palette.setColor(QPalette::Highlight, colorScheme.primary);
    palette.setColor(QPalette::HighlightedText, colorScheme.onPrimary);
    palette.setColor(QPalette::Light, AppTheme::backgroundColorL2());
    palette.setColor(QPalette::Midlight, AppTheme::backgroundColorL1());
    palette.setColor(QPalette::Mid, AppTheme::backgroundColorD1());
    palette.setColor(QPalette::Dark, AppTheme::backgroundColorD2());
    palette.setColor(QPalette::Shadow, Qt::black);
    // Tool tips are a nearly opaque white bubble (alpha 230 of 255) with black text.
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 255, 230));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, QColor::fromRgba(0xFF40C4FF));
    // setColor without a group has set these roles for all groups above; only the Disabled group
    // is overridden here.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, AppTheme::disabledTextColor());
    return palette;
}
