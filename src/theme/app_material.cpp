/*
 * Paints a theme-coloured surface behind a single child and gives the subtree the application's
 * palette and default text font. The constructor applies the palette from themeData() and paints
 * either the given colour or defaultColor. setColor fades from the colour now on screen to the new
 * one; each animation step updates m_paintedColor, recomputes the opaque flag and repaints.
 * themeData() builds the whole dark theme afresh on each call from AppTheme's derived colours and
 * its text style.
 */
#include "theme/app_material.h"

#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Every theme font starts from AppTheme's text style, so they share its family and differ only in
// pixel size and weight.
QFont themeFont(int pixelSize, bool bold)
{
    QFont font = AppTheme::textStyle();
    font.setPixelSize(pixelSize);
    // The static font files carry the weight axis as separate bold faces.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace

AppMaterial::AppMaterial(QWidget *child, std::optional<QColor> color, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_color(color)
    , m_paintedColor(color.value_or(QColor::fromRgba(defaultColor)))
{
    // The palette and font set here reach the child widgets that do not set their own, by Qt's
    // usual inheritance.
    const AppThemeData theme = themeData();
    setPalette(theme.palette());
    setFont(AppTheme::textStyle());

    // Set before the first paint, because the initial colour may already be translucent.
    markOpaque();
    m_colorAnimation.setDuration(animationDurationMs);
    connect(
        &m_colorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_paintedColor = value.value<QColor>();
            // Alpha can change partway through a fade, for example from an opaque colour to a
            // translucent one, so the flag is recomputed on every frame.
            markOpaque();
            update();
        });
}

// An opaque fill hides everything behind it, so Qt need not paint the widgets behind whenever
// something in front repaints (the status graph does sixty times a second).
void AppMaterial::markOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, m_paintedColor.alpha() == 255);
}

AppThemeData AppMaterial::themeData()
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    AppThemeData theme;

    theme.colorScheme.dark = true;
    theme.colorScheme.primary = QColor::fromRgba(0xFFBB86FC);
    theme.colorScheme.onPrimary = black;
    theme.colorScheme.secondary = QColor::fromRgba(0xFF03DAC6);
    theme.colorScheme.onSecondary = black;
    theme.colorScheme.error = QColor::fromRgba(0xFFCF6679);
    theme.colorScheme.onError = black;
    theme.colorScheme.surface = QColor::fromRgba(0xFF121212);
    theme.colorScheme.background = QColor::fromRgba(0xFF121212);
    theme.colorScheme.onSurface = white;
    theme.colorScheme.onBackground = white;

    // Each step below zero takes 4 pixels, so controls lose 8 pixels both across and down.
    theme.visualDensity = {-2, -2};
    theme.scaffoldBackgroundColor = QColor::fromRgba(AppTheme::baseBackground);
    theme.canvasColor = AppTheme::backgroundColorD2();
    // The toolkit's dark default: white at 12 %.
    theme.dividerColor = QColor(255, 255, 255, 31);

    AppThemeData::TextTheme &text = theme.textTheme;
    text.displayLarge = themeFont(32, true);
    text.displayMedium = themeFont(24, true);
    text.displaySmall = themeFont(13, true);
    text.headlineLarge = themeFont(24, true);
    text.headlineMedium = themeFont(20, true);
    text.headlineSmall = themeFont(13, true);
    text.titleLarge = themeFont(24, true);
    text.titleMedium = themeFont(20, true);
    text.titleSmall = themeFont(13, true);
    // The six body and label styles all get the same regular 13-pixel font, assigned through one
    // loop over their addresses.
    for (QFont *regular : {&text.bodyLarge,
                           &text.bodyMedium,
                           &text.bodySmall,
                           &text.labelLarge,
                           &text.labelMedium,
                           &text.labelSmall})
        *regular = themeFont(13, false);

    // Aggregate order is size, then colour: icons are 14 pixels and white.
    theme.iconTheme = {14, white};
    // Foreground is white; disabled icon buttons use white at alpha 127 of 255, about half.
    theme.iconButtonTheme = {white, QColor(255, 255, 255, 127)};

    AppThemeData::ElevatedButtonTheme &button = theme.elevatedButtonTheme;
    button.textStyle = themeFont(12, true);
    button.background = AppTheme::backgroundColorL1();
    button.foreground = white;
    button.disabledForeground = AppTheme::disabledTextColor();
    // QMargins takes left, top, right, bottom: 12 pixels at the sides and 14 above and below.
    button.padding = QMargins(12, 14, 12, 14);
    button.minimumSize = QSize(10, 12);
    button.radius = 8;

    theme.dropdownMenuBackground = QColor::fromRgba(AppTheme::baseBackground);

    AppThemeData::InputDecorationTheme &input = theme.inputDecorationTheme;
    input.hintStyle = themeFont(13, false);
    input.hintColor = QColor(255, 255, 255, 127);
    input.fillColor = AppTheme::backgroundColorD1();
    input.borderRadius = 4;

    AppThemeData::SliderTheme &slider = theme.sliderTheme;
    slider.activeTrackColor = QColor::fromRgba(AppTheme::baseBackground);
    slider.inactiveTrackColor = QColor::fromRgba(AppTheme::baseBackground);
    slider.thumbColor = QColor::fromRgba(0xFF9E9E9E);
    slider.thumbRadius = 6;
    slider.overlayRadius = 0;
    slider.trackHeight = 4;
    return theme;
}

void AppMaterial::setColor(std::optional<QColor> color)
{
    // Compares the optionals themselves. Passing none twice, or the same colour twice, starts no
    // fade. Passing defaultColor explicitly after none still starts one, which ends on the colour
    // already shown.
    if (color == m_color)
        return;
    m_color = color;
    // The fade restarts from the colour on screen, so a change during a running fade carries on
    // from there instead of jumping.
    m_colorAnimation.stop();
    m_colorAnimation.setStartValue(m_paintedColor);
    m_colorAnimation.setEndValue(color.value_or(QColor::fromRgba(defaultColor)));
    m_colorAnimation.start();
}

void AppMaterial::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed rectangle is filled; the child then paints over it.
    painter.fillRect(event->rect(), m_paintedColor);
}
