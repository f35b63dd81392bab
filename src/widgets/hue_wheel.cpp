/*
 * Draws a hue and saturation wheel and turns pointer positions into colours. colorAt and pointOf
 * are inverse mappings between widget points and hue and saturation, both built on centre() and
 * radius(), so a picked colour puts the thumb under the pointer. Painting draws a cached
 * full-value image from wheelImage, then a black disc whose opacity is one minus the value, then
 * the thumb. Emitting picked leaves m_color as it was: the wheel and its thumb move only through
 * setColor.
 */
#include "widgets/hue_wheel.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal thumbRadius = 6;
// Room for the thumb at the rim.
constexpr qreal rimMargin = thumbRadius + 1;

} // namespace

HueWheel::HueWheel(const HsvColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

void HueWheel::setColor(const HsvColor &color)
{
    // HsvColor compares all four fields, so a change of alpha alone still repaints.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize HueWheel::sizeHint() const
{
    return {150, 150};
}

QSize HueWheel::minimumSizeHint() const
{
    return {40, 40};
}

QPointF HueWheel::centre() const
{
    return QRectF(rect()).center();
}

qreal HueWheel::radius() const
{
    // Half the shorter side less the rim margin, never below 1, so colorAt never divides by zero
    // on a tiny widget; for example 150 by 100 gives 50 - 7 = 43.
    return std::max<qreal>(1, std::min(width(), height()) / 2.0 - rimMargin);
}

HsvColor HueWheel::colorAt(QPointF point) const
{
    const QPointF offset = point - centre();
    const double distance = std::hypot(offset.x(), offset.y());
    HsvColor result = m_color;
    // Past the rim the saturation stays 1, so a drag outside the wheel still follows the pointer's
    // direction for the hue.
    result.saturation = std::min(1.0, distance / radius());
    // The centre has no angle: it keeps the hue.
    if (distance == 0)
        return result;
    // Screen y grows downwards; the hue grows counter-clockwise.
    const double hue = std::atan2(-offset.y(), offset.x()) * 180 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees; a point straight below the centre gives -90, stored as 270.
    result.hue = hue < 0 ? hue + 360 : hue;
    return result;
}

QPointF HueWheel::pointOf(const HsvColor &color) const
{
    const double angle = color.hue * std::numbers::pi / 180;
    // The clamp keeps the thumb inside the disc; the hue needs no clamp, as cos and sin wrap it.
    const double distance = std::clamp(color.saturation, 0.0, 1.0) * radius();
    return centre() + QPointF(std::cos(angle) * distance, -std::sin(angle) * distance);
}

const QImage &HueWheel::wheelImage()
{
    const qreal ratio = devicePixelRatioF();
    // The side of the square image in device pixels, rounded up.
    const int edge = int(std::ceil(2 * radius() * ratio));
    // Rebuilt only when the size in device pixels or the pixel ratio changes; a new colour reuses
    // the image.
    if (m_wheel.width() == edge && m_wheel.devicePixelRatio() == ratio)
        return m_wheel;
    m_wheel = QImage(edge, edge, QImage::Format_ARGB32_Premultiplied);
    m_wheel.setDevicePixelRatio(ratio);
    m_wheel.fill(Qt::transparent);
    QPainter painter(&m_wheel);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The radius in logical pixels, since the painter works in those once the image carries the
    // ratio.
    const qreal r = edge / ratio / 2;
    const QPointF middle(r, r);
    // Linear steps between the six primary and secondary hues are exactly the HSV hue ramp, and
    // white fading out towards the rim is exactly the saturation ramp at full value.
    QConicalGradient hues(middle, 0);
    // Seven stops with the last at 1 repeating red, so the ramp closes where it began; i % 6 turns
    // i = 6 back into hue 0.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 1, 1));
    painter.setBrush(hues);
    painter.drawEllipse(middle, r, r);
    QRadialGradient whites(middle, r);
    whites.setColorAt(0, Qt::white);
    whites.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(whites);
    painter.drawEllipse(middle, r, r);
    return m_wheel;
}

void HueWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal r = radius();
    const QRectF box(centre() - QPointF(r, r), QSizeF(2 * r, 2 * r));
    painter.drawImage(box, wheelImage());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double value = std::clamp(m_color.value, 0.0, 1.0);
    // Black at alpha 1 - value over the image scales every pixel by the value, which is the HSV
    // value ramp; at value 1 nothing is drawn.
    if (value < 1) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(1 - value)));
        painter.drawEllipse(box);
    }
    const QPointF thumb = pointOf(m_color);
    painter.setBrush(m_color.toColor());
    // The outline stands out against the darkened wheel: black over a bright one, white over a
    // dark one.
    painter.setPen(QPen(value > 0.5 ? Qt::black : Qt::white, 1.5));
    painter.drawEllipse(thumb, thumbRadius, thumbRadius);
}

void HueWheel::mousePressEvent(QMouseEvent *event)
{
    // A press further out than the rim plus its margin goes on to the base class; one inside the
    // margin still picks, at saturation 1.
    if (event->button() != Qt::LeftButton
        || QLineF(centre(), event->position()).length() > radius() + rimMargin) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Moves report a colour only while this flag is set, so a hover without a press picks nothing.
    m_dragging = true;
    event->accept();
    emit picked(colorAt(event->position()));
}

void HueWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    emit picked(colorAt(event->position()));
}

void HueWheel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves a left-button drag going.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
