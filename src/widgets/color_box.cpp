/*
 * Paints a fixed-size colour swatch, either a filled square or an antialiased disc, and pins the
 * widget to the swatch size rounded up.
 */
#include "widgets/color_box.h"

#include <QPainter>

#include <cmath>

ColorBox::ColorBox(qreal size, ColorBoxShape shape, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_shape(shape)
    , m_color(color)
{
    setFixedSize(sizeHint());
}

void ColorBox::setColor(const QColor &color)
{
    // An unchanged colour skips the repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorBox::setShape(ColorBoxShape shape, qreal size)
{
    m_shape = shape;
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

QSize ColorBox::sizeHint() const
{
    // Rounds up so that a fractional size still fits; for example, 20.5 gives a 21 by 21 widget.
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

void ColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(0, 0, m_size, m_size);
    if (m_shape == ColorBoxShape::square) {
        // The square is filled without antialiasing, so its edges stay sharp.
        painter.fillRect(box, m_color);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(box);
}
