#pragma once

#include "widgets/hsv_color.h"

#include <QImage>
#include <QWidget>

// A colour wheel as large as fits: the angle picks the hue (red at the right, counter-clockwise)
// and the distance from the centre the saturation; the value is the colour's own and darkens the
// whole wheel. Pressing and dragging emits picked() for every pointer movement.
class HueWheel final : public QWidget
{
    Q_OBJECT

public:
    explicit HueWheel(const HsvColor &color, QWidget *parent = nullptr);

    const HsvColor &color() const { return m_color; }
    void setColor(const HsvColor &color);

    // The colour the wheel picks at a point of the widget: the current value and alpha with the
    // hue and saturation of that point (saturation 1 beyond the rim;
    // the centre keeps the hue).
    HsvColor colorAt(QPointF point) const;
    // Where the wheel shows a colour's hue and saturation.
    QPointF pointOf(const HsvColor &color) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const HsvColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF centre() const;
    qreal radius() const;
    const QImage &wheelImage();

    HsvColor m_color;
    bool m_dragging = false;
    // The fully bright wheel, drawn once per size: a drag only repaints the darkening and thumb.
    QImage m_wheel;
};
