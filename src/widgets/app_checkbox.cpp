/*
 * A checkbox row: a fixed-size placeholder for the box, a gap and an optional label in a
 * horizontal layout. The row paints the box itself, centred on the placeholder and scaled by its
 * size, with a round halo while it is hovered or focused from the keyboard. A left press and
 * release inside the row, or Space, goes through toggle(), which flips the value, repaints and
 * emits valueChanged(). setValue() changes the value without emitting.
 */
#include "widgets/app_checkbox.h"

#include "theme/app_material.h"
#include "theme/app_spacer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

qreal checkboxScale(CheckboxSize size)
{
    switch (size) {
    case CheckboxSize::mini:
        return 0.5;
    case CheckboxSize::small:
        return 0.7;
    case CheckboxSize::medium:
        return 0.85;
    case CheckboxSize::regular:
        break;
    }
    // regular gives the full size.
    return 1.0;
}

AppCheckbox::AppCheckbox(bool value, CheckboxSize size, QWidget *label, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_size(size)
    , m_label(label)
    , m_box(new QWidget(this))
    , m_scheme(AppMaterial::themeData().colorScheme)
{
    // The row paints the box itself; this placeholder only reserves its space.
    m_box->setFixedSize(layoutSide, layoutSide);
    // Presses on the placeholder fall through to the row, so the box toggles like the rest of the
    // row.
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_box);
    layout->addWidget(new AppSpacer(labelGap, std::nullopt, this));
    // Without a label, the row is just the box and the gap.
    if (label)
        layout->addWidget(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppCheckbox::setValue(bool value)
{
    // No signal is emitted here, so an owner that sends valueChanged() back through setValue()
    // does not loop.
    m_value = value;
    update();
}

void AppCheckbox::setCheckboxSize(CheckboxSize size)
{
    m_size = size;
    update();
}

QRect AppCheckbox::boxArea() const
{
    // The placeholder's geometry as the layout sets it; painting centres on this area.
    return m_box->geometry();
}

void AppCheckbox::toggle()
{
    m_value = !m_value;
    update();
    emit valueChanged(m_value);
}

void AppCheckbox::paintEvent(QPaintEvent *)
{
    const AppThemeData::ColorScheme &scheme = m_scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(boxArea()).center();
    // Translating to the centre before scaling makes the box, the halo and the check shrink toward
    // the same point; at mini scale the halo's radius of 16 paints as 8.
    painter.translate(centre);
    const qreal scale = checkboxScale(m_size);
    painter.scale(scale, scale);

    if (isEnabled() && (m_hovered || m_keyboardFocus)) {
        QColor overlay = m_value ? scheme.primary : scheme.onSurface;
        overlay.setAlphaF(m_keyboardFocus ? 0.1f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(overlay);
        painter.drawEllipse(QPointF(0, 0), layoutSide / 2.0, layoutSide / 2.0);
    }

    const QRectF box(-boxSide / 2.0, -boxSide / 2.0, boxSide, boxSide);
    constexpr qreal radius = 2;
    constexpr qreal stroke = 2;
    QColor accent = m_value ? scheme.primary : scheme.onSurface;
    // A disabled box keeps its colour at 38 percent opacity and never gets the halo.
    if (!isEnabled())
        accent.setAlphaF(0.38f);
    if (m_value) {
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, accent);
        QPen check(scheme.onPrimary, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(check);
        painter.setBrush(Qt::NoBrush);
        const qreal s = boxSide;
        // The check's three points are fractions of the box: at 18 pixels they are (-5.04, 0),
        // (-1.44, 3.6) and (5.4, -3.24), a short stroke down and then a long one up.
        const QPointF points[] = {{-s * 0.28, 0.0}, {-s * 0.08, s * 0.2}, {s * 0.3, -s * 0.18}};
        painter.drawPolyline(points, 3);
    } else {
        painter.setPen(QPen(accent, stroke));
        painter.setBrush(Qt::NoBrush);
        // The outline is inset by half the stroke, so the 2-pixel line stays inside the 18-pixel
        // box.
        painter.drawRoundedRect(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2),
                                radius,
                                radius);
    }
}

void AppCheckbox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only a press that started on the row may toggle on release.
    m_pressed = true;
    event->accept();
}

void AppCheckbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    // A release outside the row after the press cancels the toggle.
    if (rect().contains(event->position().toPoint()))
        toggle();
}

void AppCheckbox::keyPressEvent(QKeyEvent *event)
{
    // Holding Space toggles only once, because its auto-repeats are skipped.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppCheckbox::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AppCheckbox::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void AppCheckbox::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Only focus from Tab or Backtab shows the stronger halo.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void AppCheckbox::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
