#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QSize>

// The theme that every control below an AppMaterial takes its standard look from.
struct AppThemeData final
{
    struct ColorScheme
    {
        bool dark = true;
        QColor primary;
        QColor onPrimary;
        QColor secondary;
        QColor onSecondary;
        QColor error;
        QColor onError;
        QColor surface;
        QColor onSurface;
        QColor background;
        QColor onBackground;
    };

    // Density steps below zero take 4 pixels each off a control's size.
    struct VisualDensity
    {
        int horizontal = 0;
        int vertical = 0;
    };

    struct TextTheme
    {
        QFont displayLarge;
        QFont displayMedium;
        QFont displaySmall;
        QFont headlineLarge;
        QFont headlineMedium;
        QFont headlineSmall;
        QFont titleLarge;
        QFont titleMedium;
        QFont titleSmall;
        QFont bodyLarge;
        QFont bodyMedium;
        QFont bodySmall;
        QFont labelLarge;
        QFont labelMedium;
        QFont labelSmall;
    };

    struct IconTheme
    {
        qreal size = 0;
        QColor color;
    };

    struct IconButtonTheme
    {
        QColor foreground;
        QColor disabledForeground;
    };

    struct ElevatedButtonTheme
    {
        QFont textStyle;
        QColor background;
        QColor foreground;
        QColor disabledForeground;
        QMargins padding;
        QSize minimumSize;
        qreal radius = 0;
    };

    struct InputDecorationTheme
    {
        QFont hintStyle;
        QColor hintColor;
        QColor fillColor;
        qreal borderRadius = 0;
    };

    struct SliderTheme
    {
        QColor activeTrackColor;
        QColor inactiveTrackColor;
        QColor thumbColor;
        qreal thumbRadius = 0;
        qreal overlayRadius = 0;
        qreal trackHeight = 0;
    };

    ColorScheme colorScheme;
    VisualDensity visualDensity;
    QColor scaffoldBackgroundColor;
    // Menus, pop-ups and drop-down lists.
    QColor canvasColor;
    TextTheme textTheme;
    IconTheme iconTheme;
    IconButtonTheme iconButtonTheme;
    ElevatedButtonTheme elevatedButtonTheme;
    QColor dropdownMenuBackground;
    // Dividers and horizontal rules.
    QColor dividerColor;
    InputDecorationTheme inputDecorationTheme;
    SliderTheme sliderTheme;

    // The same theme for Qt's own widgets and style, inherited from the AppMaterial down.
    QPalette palette() const;
};
