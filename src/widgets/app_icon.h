#pragma once

#include "theme/app_theme_data.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>

// One glyph of the Material icon font (see MaterialIcons), in a square box of its size. An
// absent size or colour takes the icon theme's.
class AppIcon final : public QWidget
{
    Q_OBJECT

public:
    explicit AppIcon(char32_t icon,
                     std::optional<qreal> size = std::nullopt,
                     std::optional<QColor> color = std::nullopt,
                     QWidget *parent = nullptr);

    char32_t icon() const { return m_icon; }
    void setIcon(char32_t icon);
    qreal iconSize() const;
    void setIconSize(std::optional<qreal> size);
    QColor color() const;
    void setColor(std::optional<QColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The glyph laid out in the icon font at the current size; kept between paints, as an icon
    // under an animation repaints every frame.
    const QStaticText &laidOut();

    char32_t m_icon;
    std::optional<qreal> m_size;
    std::optional<QColor> m_color;
    AppThemeData::IconTheme m_themeIcon;
    QStaticText m_glyph;
    QFont m_glyphFont;
    char32_t m_glyphIcon = 0;
};
