#pragma once

#include "core/single_child_provider.h"
#include "theme/app_theme_data.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// The material surface around a subtree: paints its colour behind the child and hands the
// application's theme (palette and default text style) down to every widget below it.
class AppMaterial final : public SingleChildProvider
{
    Q_OBJECT

public:
    // The surface colour when none is given.
    static constexpr QRgb defaultColor = 0xFF121212;
    static constexpr int animationDurationMs = 200;

    explicit AppMaterial(QWidget *child,
                         std::optional<QColor> color = std::nullopt,
                         QWidget *parent = nullptr);

    static AppThemeData themeData();

    std::optional<QColor> color() const { return m_color; }
    // Fades to the new colour over animationDurationMs.
    void setColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void markOpaque();

    std::optional<QColor> m_color;
    QColor m_paintedColor;
    QVariantAnimation m_colorAnimation;
};
