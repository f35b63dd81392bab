/*
 * Draws a thin rounded bar that is either filled to a fraction of its width or, while the value is
 * empty, crossed by two moving segments. setValue and showEvent go through updateAnimation, and
 * hideEvent stops the looping animation, so it runs only while the widget is shown without a
 * value. Each animation tick only schedules a repaint. paintEvent reads the animation's current
 * value, 0 to 1 over one 1800 ms cycle, to place the segment edges.
 */
#include "widgets/app_progress_bar.h"

#include "theme/app_material.h"
#include "theme/app_theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int cycleMs = 1800;

// One edge of a moving segment: eased over its own part of the cycle.
struct SegmentEdge
{
    double beginMs;
    double lengthMs;
    QEasingCurve curve;

    // Maps cycle progress t to this edge's place across the width, eased by its curve, and stays
    // at 0 before its window and at 1 after it. For example, the edge starting at 1000 ms for 567
    // ms gives (0.8·1800 − 1000)/567 ≈ 0.78 before easing at t = 0.8.
    double at(double t) const
    {
        const double local = std::clamp((t * cycleMs - beginMs) / lengthMs, 0.0, 1.0);
        return curve.valueForProgress(local);
    }
};

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Two segments chase each other along the track, the second shorter and faster.
const SegmentEdge &edge(int index)
{
    // Built once, on first call. Even indices are segment heads and odd ones their tails; callers
    // must pass 0 to 3.
    static const SegmentEdge edges[] = {
        {0, 750, cubic(0.2, 0.0, 0.8, 1.0)},
        {333, 750, cubic(0.4, 0.0, 1.0, 1.0)},
        {1000, 567, cubic(0.0, 0.0, 0.65, 1.0)},
        {1267, 533, cubic(0.10, 0.0, 0.45, 1.0)},
    };
    return edges[index];
}

} // namespace

AppProgressBar::AppProgressBar(std::optional<double> value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_barColor(AppMaterial::themeData().colorScheme.primary)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(cycleMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void AppProgressBar::setValue(std::optional<double> value)
{
    m_value = value;
    updateAnimation();
    update();
}

bool AppProgressBar::isAnimating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

QSize AppProgressBar::sizeHint() const
{
    return QSize(100, barHeight);
}

QSize AppProgressBar::minimumSizeHint() const
{
    return QSize(barHeight, barHeight);
}

void AppProgressBar::updateAnimation()
{
    if (!m_value && isVisible())
        m_animation.start();
    else
        m_animation.stop();
}

void AppProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, AppTheme::backgroundColorD1());
    painter.setClipPath(shape);

    const QColor &bar = m_barColor;
    const qreal w = width();
    if (m_value) {
        // Values outside 0 to 1 are clamped, so 1.4 fills the whole bar and a negative value draws
        // nothing.
        painter.fillRect(QRectF(0, 0, w * std::clamp(*m_value, 0.0, 1.0), height()), bar);
        return;
    }
    const double t = m_animation.currentValue().toDouble();
    for (int segment = 0; segment < 2; ++segment) {
        const double head = edge(2 * segment).at(t);
        const double tail = edge(2 * segment + 1).at(t);
        // At t = 0.5 (900 ms) the first head is already at 1 and its tail partway, while both
        // edges of the second segment are still at 0, giving it zero width.
        painter.fillRect(QRectF(w * tail, 0, w * (head - tail), height()), bar);
    }
}

void AppProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void AppProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation.stop();
}
