#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

#include <optional>

class QPainter;

// A box's fill, border and corner rounding, painted behind a container's child.
struct BoxDecoration
{
    std::optional<QColor> color;
    std::optional<QColor> borderColor;
    int borderWidth = 0;
    qreal borderRadius = 0;

    // The border keeps the child clear of it.
    QMargins padding() const;
    void paint(QPainter &painter, const QRectF &rect) const;
};
