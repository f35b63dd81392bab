#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

// A blurred shadow cast around a box, grown by `spread` and blurred by `blur` on every side, and
// moved by `offset`.
struct BoxShadow
{
    QColor color = Qt::black;
    qreal blur = 0;
    qreal spread = 0;
    QPointF offset = {};

    // How far the shadow reaches beyond the edge of the box it is cast by, before the offset.
    qreal reach() const;

    friend bool operator==(const BoxShadow &, const BoxShadow &) = default;
};

// A box's shadow, fill, border and corner rounding: every rounded box of the application is
// painted by paint(), whether behind a container's child or around a floating panel.
struct BoxDecoration
{
    std::optional<QColor> color = std::nullopt;
    std::optional<QColor> borderColor = std::nullopt;
    int borderWidth = 0;
    qreal borderRadius = 0;
    std::optional<BoxShadow> shadow = std::nullopt;

    // The border keeps the child clear of it.
    QMargins padding() const;
    // What the painting covers beyond the box on each side: the shadow's reach moved by its
    // offset, rounded up.
    QMargins outset() const;
    // Paints the shadow (outside `rect`), then the fill and the border (inside it).
    void paint(QPainter &painter, const QRectF &rect) const;
};
