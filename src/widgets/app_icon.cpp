/*
 * Draws one icon-font glyph centred in a square widget whose side is the icon size rounded up; an
 * unset size or colour falls back to the theme's icon values copied at construction. laidOut keeps
 * the prepared QStaticText and its font between paints and rebuilds them only when the glyph or
 * the rounded pixel size changes.
 */
#include "widgets/app_icon.h"

#include "theme/app_fonts.h"
#include "theme/app_material.h"

#include <QPainter>

#include <cmath>

AppIcon::AppIcon(char32_t icon,
                 std::optional<qreal> size,
                 std::optional<QColor> color,
                 QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_color(color)
    , m_themeIcon(AppMaterial::themeData().iconTheme)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppIcon::setIcon(char32_t icon)
{
    m_icon = icon;
    update();
}

qreal AppIcon::iconSize() const
{
    return m_size.value_or(m_themeIcon.size);
}

void AppIcon::setIconSize(std::optional<qreal> size)
{
    m_size = size;
    // Only a size change alters sizeHint, so only this setter updates geometry; the icon and
    // colour setters just repaint.
    updateGeometry();
    update();
}

QColor AppIcon::color() const
{
    return m_color.value_or(m_themeIcon.color);
}

void AppIcon::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

QSize AppIcon::sizeHint() const
{
    // A fractional size rounds up so the glyph is never clipped, e.g. 20.5 gives a 21 by 21 box.
    const int side = int(std::ceil(iconSize()));
    return QSize(side, side);
}

QSize AppIcon::minimumSizeHint() const
{
    return sizeHint();
}

const QStaticText &AppIcon::laidOut()
{
    // Kept at 1 or more, since a size such as 0.4 would round to 0, which is not a valid font
    // pixel size.
    const int pixelSize = qMax(1, qRound(iconSize()));
    // Empty text means nothing has been laid out yet; otherwise the cache is redone only for a new
    // glyph or pixel size.
    if (m_glyph.text().isEmpty() || m_glyphIcon != m_icon || m_glyphFont.pixelSize() != pixelSize) {
        m_glyphFont = QFont(QString(iconFontFamily));
        m_glyphFont.setPixelSize(pixelSize);
        m_glyphIcon = m_icon;
        m_glyph = QStaticText(QString::fromUcs4(&m_icon, 1));
        m_glyph.setTextFormat(Qt::PlainText);
        m_glyph.prepare(QTransform(), m_glyphFont);
    }
    return m_glyph;
}

void AppIcon::paintEvent(QPaintEvent *)
{
    const QStaticText &glyph = laidOut();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_glyphFont);
    painter.setPen(color());
    // Centred across by the glyph's laid-out width, and down by the font's line height.
    const QFontMetricsF metrics(m_glyphFont);
    painter.drawStaticText(
        QPointF((width() - glyph.size().width()) / 2, (height() - metrics.height()) / 2), glyph);
}
