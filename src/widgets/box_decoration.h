#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

#include <optional>

class QPainter;

// A blurred shadow cast around a box, grown by `spread` and blurred by `blur` on every side.
struct BoxShadow
{
    QColor color = Qt::black;
    qreal blur = 0;
    qreal spread = 0;

    // How far the shadow reaches beyond the box's edge.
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
    // What the painting covers beyond the box: the shadow's reach, rounded up.
    QMargins outset() const;
    // Paints the shadow (outside `rect`), then the fill and the border (inside it).
    void paint(QPainter &painter, const QRectF &rect) const;
};
