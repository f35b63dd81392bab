/*
 * Maps a horizontal position to an HSL lightness and back, and draws the colour's lightness range
 * as a track. lightnessAt and xOf share one span, inset by the thumb radius at each end, so the
 * thumb's centre stays inside the widget. A press or drag passes the lightness under the pointer
 * to HsvColor::withLightness and emits the result; m_color changes only through setColor.
 */
#include "widgets/lightness_slider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal lightnessThumbRadius = 9;
constexpr qreal trackThickness = 12;

} // namespace

LightnessSlider::LightnessSlider(const HsvColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(trackWidth, trackHeight);
}

void LightnessSlider::setColor(const HsvColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

double LightnessSlider::lightnessAt(qreal x) const
{
    // With the fixed width of 200 the span is 182: x = 100 gives (100 - 9) / 182 = 0.5, and any x
    // left of 9 clamps to 0.
    return std::clamp((x - lightnessThumbRadius) / (width() - 2 * lightnessThumbRadius), 0.0, 1.0);
}

qreal LightnessSlider::xOf(double lightness) const
{
    return lightnessThumbRadius
        + std::clamp(lightness, 0.0, 1.0) * (width() - 2 * lightnessThumbRadius);
}

void LightnessSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(lightnessThumbRadius,
                       (height() - trackThickness) / 2,
                       width() - 2 * lightnessThumbRadius,
                       trackThickness);
    QLinearGradient ramp(track.topLeft(), track.topRight());
    ramp.setColorAt(0, Qt::black);
    // The middle stop is the colour's hue and HSL saturation at lightness 0.5, between black and
    // white.
    ramp.setColorAt(0.5, m_color.withLightness(0.5).toColor());
    ramp.setColorAt(1, Qt::white);
    painter.setBrush(ramp);
    painter.drawRoundedRect(track, trackThickness / 2, trackThickness / 2);

    // The thumb follows a pick only once setColor is called with the picked colour.
    const QPointF thumb(xOf(m_color.lightness()), height() / 2.0);
    painter.setBrush(m_color.toColor());
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(thumb, lightnessThumbRadius - 1, lightnessThumbRadius - 1);
}

void LightnessSlider::pickAt(qreal x)
{
    emit picked(m_color.withLightness(lightnessAt(x)));
}

void LightnessSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    event->accept();
    pickAt(event->position().x());
}

void LightnessSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    pickAt(event->position().x());
}

void LightnessSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
