/*
 * Paints a pill-shaped on/off switch scaled into a 20-pixel-high box. A left click released inside
 * it, or a Space press, becomes valueChanged with the opposite of the current value. m_value only
 * changes through setValue(), so the owner decides what is shown; m_pressed only enlarges the
 * thumb between press and release. Colours come from the scheme copied at construction.
 */
#include "widgets/app_toggle.h"

#include "theme/app_material.h"
#include "theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The switch is drawn at its natural 52 x 32 track and scaled to fit the 20-high box.
constexpr qreal trackWidth = 52;
constexpr qreal trackHeight = 32;
constexpr int boxHeight = 20;
// 32 high scaled to 20 gives 0.625, so the 52-wide track becomes 32.5 wide and sizeHint rounds it
// to 33.
constexpr qreal scale = boxHeight / trackHeight;

} // namespace

AppToggle::AppToggle(bool value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_scheme(AppMaterial::themeData().colorScheme)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void AppToggle::setValue(bool value)
{
    m_value = value;
    update();
}

QSize AppToggle::sizeHint() const
{
    return QSize(qRound(trackWidth * scale), boxHeight);
}

QSize AppToggle::minimumSizeHint() const
{
    return sizeHint();
}

void AppToggle::paintEvent(QPaintEvent *)
{
    const AppThemeData::ColorScheme &scheme = m_scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the scaled track in whatever size the widget is given, then draws in track units.
    painter.translate((width() - trackWidth * scale) / 2, (height() - boxHeight) / 2.0);
    painter.scale(scale, scale);

    // When disabled, every colour keeps 38 percent of its alpha.
    const float opacity = isEnabled() ? 1.0f : 0.38f;
    const QRectF track(0, 0, trackWidth, trackHeight);
    const qreal r = trackHeight / 2;
    QColor trackColor = m_value ? scheme.primary : AppTheme::backgroundColorD2();
    QColor outline = m_value ? scheme.primary : QColor::fromRgba(0xFF9E9E9E);
    QColor thumb = m_value ? scheme.onPrimary : QColor::fromRgba(0xFF9E9E9E);
    for (QColor *c : {&trackColor, &outline, &thumb})
        c->setAlphaF(c->alphaF() * opacity);

    painter.setPen(QPen(outline, 2));
    painter.setBrush(trackColor);
    // Inset by half the 2-wide pen so the outline stays inside the track.
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), r - 1, r - 1);

    // The thumb grows when on, and while pressed, as the toolkit's switch does.
    const qreal thumbRadius = m_pressed && isEnabled() ? 14 : (m_value ? 12 : 8);
    // The thumb centre sits one half-height from the right end when on and from the left when off:
    // x 36 or 16 in track units.
    const QPointF centre(m_value ? trackWidth - r : r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawEllipse(centre, thumbRadius, thumbRadius);
}

void AppToggle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void AppToggle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    event->accept();
    // A press dragged off the switch and released outside clears the pressed look but emits
    // nothing.
    if (rect().contains(event->position().toPoint()))
        emit valueChanged(!m_value);
}

void AppToggle::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so holding Space emits once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        emit valueChanged(!m_value);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppToggle::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QWidget::changeEvent(event);
}
