/*
 * Paints an indeterminate spinner: a clockwise arc whose head and tail ease forward in turn while
 * the whole ring rotates. The looping animation runs from 0 to 5 over five stroke cycles, starts
 * in showEvent and stops in hideEvent. Each value change only schedules a repaint, and paintEvent
 * derives the arc's start and sweep from the current value.
 */
#include "widgets/app_progress_ring.h"

#include "theme/app_material.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// One stroke cycle: the head runs ahead in the first half, the tail catches up in the second;
// each cycle starts where the last one ended, and the whole ring turns slowly meanwhile.
constexpr int strokeCycleMs = 1333;
// Five cycles make the loop seamless: 5 × 270° of stroke advance plus 5 × 90° of turning is 1800°,
// a whole number of turns, so the arc restarts where it ended.
constexpr int cyclesPerAnimation = 5;
constexpr qreal sweepPerCycle = 270;
constexpr qreal turnPerCycle = 0.25 * 360;

} // namespace

AppProgressRing::AppProgressRing(QWidget *parent)
    : QWidget(parent)
    , m_color(AppMaterial::themeData().colorScheme.primary)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(double(cyclesPerAnimation));
    m_animation.setDuration(strokeCycleMs * cyclesPerAnimation);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

bool AppProgressRing::isAnimating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

QSize AppProgressRing::sizeHint() const
{
    return QSize(side, side);
}

QSize AppProgressRing::minimumSizeHint() const
{
    return sizeHint();
}

void AppProgressRing::paintEvent(QPaintEvent *)
{
    static const QEasingCurve fastOutSlowIn = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1, 1));
        return curve;
    }();
    const double progress = m_animation.currentValue().toDouble();
    const double cycle = std::floor(progress);
    const double t = progress - cycle;
    // The head runs its whole ease in the first half-cycle and the tail in the second. At t = 0.25
    // the head sits at the curve's value for 0.5 and the tail at 0; at the cycle's end both are 1,
    // so the next cycle's start angle continues from there.
    const double head = fastOutSlowIn.valueForProgress(std::min(1.0, t * 2));
    const double tail = fastOutSlowIn.valueForProgress(std::max(0.0, t * 2 - 1));

    // Qt's angles run counter-clockwise from three o'clock; the ring runs clockwise from twelve.
    const qreal start = 90
                        - (cycle * sweepPerCycle + tail * sweepPerCycle + progress * turnPerCycle);
    // A negative sweep runs clockwise. The 1° floor keeps a sliver visible when head and tail
    // meet.
    const qreal sweep = -std::max(1.0, (head - tail) * sweepPerCycle);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the stroke keeps the pen inside the widget.
    const qreal inset = strokeWidth / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(m_color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    // drawArc takes sixteenths of a degree.
    painter.drawArc(ring, qRound(start * 16), qRound(sweep * 16));
}

void AppProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation.start();
}

void AppProgressRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation.stop();
}
