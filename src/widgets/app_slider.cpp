/*
 * Paints a horizontal slider and turns mouse presses, drags and arrow keys into valueChanged
 * requests without changing its own value; only setValue or setRange repaint it. A left press
 * starts a drag, and moves keep reporting until that button is released. Stored values are never
 * clamped: painting pins them to the track's ends through fraction, and pointer positions map back
 * to values through valueAt.
 */
#include "widgets/app_slider.h"

#include "theme/app_material.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int preferredHeight = 20;
constexpr int preferredWidth = 120;
constexpr double keyStep = 0.05;

} // namespace

AppSlider::AppSlider(double value, double min, double max, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_min(min)
    , m_max(max)
    , m_theme(AppMaterial::themeData().sliderTheme)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Arrow keys work only after focus arrives by Tab, since clicks do not focus it.
    setFocusPolicy(Qt::TabFocus);
}

void AppSlider::setValue(double value)
{
    m_value = value;
    update();
}

void AppSlider::setRange(double min, double max)
{
    m_min = min;
    m_max = max;
    update();
}

QSize AppSlider::sizeHint() const
{
    return QSize(preferredWidth, preferredHeight);
}

QSize AppSlider::minimumSizeHint() const
{
    // Never narrower than one thumb across.
    const int thumb = qRound(2 * m_theme.thumbRadius);
    return QSize(thumb, preferredHeight);
}

QRectF AppSlider::trackRect() const
{
    // The thumb's centre stays on the track, so the track leaves half a thumb at either end.
    const qreal inset = std::max(m_theme.thumbRadius, m_theme.overlayRadius);
    const qreal h = m_theme.trackHeight;
    // In a 120-wide slider with an inset of 10, the track runs from x 10 to 110. The width never
    // goes negative.
    return QRectF(inset, (height() - h) / 2.0, std::max(0.0, width() - 2 * inset), h);
}

double AppSlider::fraction(double value) const
{
    // An empty or inverted range puts the thumb at the start instead of dividing by zero or a
    // negative span.
    if (m_max <= m_min)
        return 0;
    return std::clamp((value - m_min) / (m_max - m_min), 0.0, 1.0);
}

double AppSlider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    // Positions past either end give min or max. With the 10-inset track above, x 60 gives min +
    // 0.5·(max − min).
    const double t = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0)
                                       : 0.0;
    return m_min + t * (m_max - m_min);
}

void AppSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const qreal thumbX = track.left() + fraction(m_value) * track.width();
    const qreal r = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_theme.inactiveTrackColor);
    painter.drawRoundedRect(track, r, r);
    painter.setBrush(m_theme.activeTrackColor);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left(), track.height()),
                            r,
                            r);

    QColor thumb = m_theme.thumbColor;
    // A disabled slider draws its thumb at 38% opacity.
    if (!isEnabled())
        thumb.setAlphaF(0.38f);
    painter.setBrush(thumb);
    painter.drawEllipse(QPointF(thumbX, height() / 2.0), m_theme.thumbRadius, m_theme.thumbRadius);
}

void AppSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only a left press starts a drag; mouseMoveEvent reports positions only while the drag lasts.
    m_dragging = true;
    event->accept();
    emit valueChanged(valueAt(event->position().x()));
}

void AppSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    emit valueChanged(valueAt(event->position().x()));
}

void AppSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void AppSlider::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        direction = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        direction = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // An empty or inverted range ignores the arrow keys.
    if (m_max <= m_min)
        return;
    // Each step is 5% of the range. With range 0 to 10 and value 9.8, Right or Up gives 10.3,
    // clamped to 10. At 10, a further press changes nothing and emits nothing.
    const double next = std::clamp(m_value + direction * keyStep * (m_max - m_min), m_min, m_max);
    if (next != m_value)
        emit valueChanged(next);
}

void AppSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A disabled slider drops the pointing cursor and repaints with the dimmed thumb.
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
    QWidget::changeEvent(event);
}
