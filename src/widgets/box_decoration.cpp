#include "widgets/box_decoration.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QMargins BoxDecoration::padding() const
{
    const int w = borderColor ? borderWidth : 0;
    return QMargins(w, w, w, w);
}

void BoxDecoration::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, borderRadius > 0);
    QPainterPath shape;
    shape.addRoundedRect(rect, borderRadius, borderRadius);
    if (color)
        painter.fillPath(shape, *color);
    if (borderColor && borderWidth > 0) {
        // Drawn inside the box.
        const qreal half = borderWidth / 2.0;
        const qreal radius = std::max(0.0, borderRadius - half);
        painter.setPen(QPen(*borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    }
    painter.restore();
}
