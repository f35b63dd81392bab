#include "widgets/app_knob.h"

#include "theme/app_material.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr qreal knobStrokeWidth = 3;
constexpr qreal arcInset = knobStrokeWidth / 2;
// Angles as QPainterPath counts them: counter-clockwise from three o'clock. The ring opens at
// the bottom: it starts at the lower left and runs clockwise over the top to the lower right.
constexpr qreal startAngle = 225;
constexpr qreal fullSweep = -270;

// The open ring: the whole track, then the value's share of it in the gradient.
class KnobPainter final
{
public:
    KnobPainter(double fraction, QColor trackColor, std::array<QColor, 2> gradientColors)
        : m_fraction(fraction)
        , m_trackColor(trackColor)
        , m_gradientColors(gradientColors)
    {}

    void paint(QPainter &painter, const QSizeF &size) const
    {
        const QRectF arcRect(arcInset,
                             arcInset,
                             size.width() - 2 * arcInset,
                             size.height() - 2 * arcInset);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_trackColor, knobStrokeWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawPath(arc(arcRect, fullSweep));

        // An empty sweep would still leave a cap's worth of colour on some paint engines.
        if (m_fraction <= 0)
            return;
        QLinearGradient gradient(arcRect.topLeft(), arcRect.topRight());
        gradient.setColorAt(0, m_gradientColors[0]);
        gradient.setColorAt(1, m_gradientColors[1]);
        painter.setPen(QPen(QBrush(gradient), knobStrokeWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawPath(arc(arcRect, fullSweep * m_fraction));
    }

private:
    static QPainterPath arc(const QRectF &rect, qreal sweep)
    {
        QPainterPath path;
        path.arcMoveTo(rect, startAngle);
        path.arcTo(rect, startAngle, sweep);
        return path;
    }

    double m_fraction;
    QColor m_trackColor;
    std::array<QColor, 2> m_gradientColors;
};

class KnobRing final : public QWidget
{
public:
    KnobRing(const AppKnob *knob, QWidget *parent)
        : QWidget(parent)
        , m_knob(knob)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A value outside the range (an owner's value beyond max) fills the ring, never more.
        KnobPainter(std::clamp(m_knob->fraction(), 0.0, 1.0),
                    m_knob->trackColor(),
                    {m_knob->gradientStart(), m_knob->gradientEnd()})
            .paint(painter, size());
    }

private:
    const AppKnob *m_knob;
};

QLabel *captionLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = AppMaterial::themeData().textTheme.bodySmall;
    font.setPixelSize(AppKnob::captionPixelSize);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    // Presses on the texts start a drag as well as presses on the ring.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

AppKnob::AppKnob(double value, double min, double max, Steps steps, Format format, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_min(min)
    , m_max(max)
    , m_sensitivity(steps.sensitivity)
    , m_fineStep(steps.fineStep)
    , m_format(std::move(format))
    , m_caption(captionLabel(this))
    , m_ring(new KnobRing(this, this))
    , m_valueText(captionLabel(this))
{
    const AppThemeData theme = AppMaterial::themeData();
    // The scheme has no dimmed surface, so the track takes the surface colour.
    m_trackColor = theme.colorScheme.surface;
    m_gradientStart = theme.colorScheme.primary;
    m_gradientEnd = QColor::fromHslF(m_gradientStart.hslHueF(),
                                     m_gradientStart.hslSaturationF(),
                                     0.5);

    m_ring->setFixedSize(m_ringSize, m_ringSize);
    m_caption->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);
    layout->addWidget(m_valueText, 0, Qt::AlignHCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    showValue(m_value);
}

void AppKnob::setRange(double min, double max, double value)
{
    if (min == m_min && max == m_max)
        return;
    m_min = min;
    m_max = max;
    showValue(value);
}

void AppKnob::setValue(double value)
{
    if (value != m_value)
        showValue(value);
}

void AppKnob::setSensitivity(double sensitivity)
{
    m_sensitivity = sensitivity;
}

void AppKnob::setFineStep(double fineStep)
{
    m_fineStep = fineStep;
}

void AppKnob::setDragDistance(double dragDistance)
{
    m_dragDistance = dragDistance;
}

void AppKnob::setRingSize(int size)
{
    m_ringSize = size;
    m_ring->setFixedSize(size, size);
}

void AppKnob::setLabel(std::optional<QString> label)
{
    m_label = std::move(label);
    m_caption->setText(m_label.value_or(QString()));
    m_caption->setVisible(m_label.has_value());
}

void AppKnob::setFormat(Format format)
{
    m_format = std::move(format);
    showValue(m_value);
}

double AppKnob::fraction() const
{
    const double range = m_max - m_min;
    if (range == 0)
        return 0;
    return (m_value - m_min) / range;
}

QRect AppKnob::ringRect() const
{
    return m_ring->geometry();
}

void AppKnob::showValue(double value)
{
    m_value = value;
    m_valueText->setText(m_format ? m_format(m_value) : QString());
    m_ring->update();
}

void AppKnob::anchorDrag(double pointerY)
{
    m_anchorY = pointerY;
    m_anchorValue = m_value;
}

void AppKnob::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    // The anchor keeps the mode it was last taken in: a drag that begins in the other mode
    // re-anchors at its first move.
    anchorDrag(event->scenePosition().y());
    event->accept();
}

void AppKnob::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const double pointerY = event->scenePosition().y();
    const bool fine = event->modifiers().testFlag(Qt::ShiftModifier);
    if (fine != m_anchorFine) {
        anchorDrag(pointerY);
        m_anchorFine = fine;
    }

    // Units per pixel rather than pixels per unit, so that a range of zero width (or a zero
    // step) stands still instead of dividing by zero.
    const double unitsPerDistance = fine ? m_fineStep : (m_max - m_min) * m_sensitivity;
    const double unitsPerPixel = m_dragDistance > 0 ? unitsPerDistance / m_dragDistance : 0;
    const double next = std::clamp(m_anchorValue - (pointerY - m_anchorY) * unitsPerPixel,
                                   std::min(m_min, m_max),
                                   std::max(m_min, m_max));
    if (next == m_value)
        return;
    showValue(next);
    emit valueChanged(next);
}

void AppKnob::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        m_dragging = false;
    event->accept();
}
