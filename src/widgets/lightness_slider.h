#pragma once

#include "widgets/hsv_color.h"

#include <QWidget>

// A track 200 by 30 from black through the colour's hue to white: pressing and dragging changes
// the colour's lightness (in the HSL sense) and emits picked() for every movement. The thumb
// shows the colour.
class LightnessSlider final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int trackWidth = 200;
    static constexpr int trackHeight = 30;

    explicit LightnessSlider(const HsvColor &color, QWidget *parent = nullptr);

    const HsvColor &color() const { return m_color; }
    void setColor(const HsvColor &color);

    // The lightness that a point of the widget stands for, 0 to 1.
    double lightnessAt(qreal x) const;
    qreal xOf(double lightness) const;

signals:
    void picked(const HsvColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pickAt(qreal x);

    HsvColor m_color;
    bool m_dragging = false;
};
