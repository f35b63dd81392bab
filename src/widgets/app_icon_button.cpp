#include "widgets/app_icon_button.h"

#include "widgets/box_decoration.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The pulsing halo: a circle the size of the button casting one white shadow whose strength
// follows an eased animation that runs 0 to 1 and back, 1,600 ms each way.
class PulsingGlow final : public QGraphicsEffect
{
public:
    static constexpr int halfPeriodMs = 1600;

    explicit PulsingGlow(QObject *parent)
        : QGraphicsEffect(parent)
    {
        m_curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        m_animation.setStartValue(0.0);
        m_animation.setKeyValueAt(0.5, 1.0);
        m_animation.setEndValue(0.0);
        m_animation.setDuration(2 * halfPeriodMs);
        m_animation.setLoopCount(-1);
        QObject::connect(&m_animation,
                         &QVariantAnimation::valueChanged,
                         this,
                         [this](const QVariant &t) {
                             m_value = m_curve.valueForProgress(t.toReal());
                             update();
                         });
    }

    void start()
    {
        if (m_animation.state() != QAbstractAnimation::Running)
            m_animation.start();
    }
    void stop() { m_animation.stop(); }
    bool running() const { return m_animation.state() == QAbstractAnimation::Running; }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // Room for the widest shadow: the largest spread plus three blur deviations.
        const qreal reach = 0.3 + 3 * sigma(15);
        return rect.adjusted(-reach, -reach, reach, reach);
    }

protected:
    void draw(QPainter *painter) override
    {
        const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
        const int alpha = int(std::round(90 * m_value));
        if (alpha > 0) {
            const qreal blur = 5 + 10 * m_value;
            const qreal spread = 0.15 + 0.15 * m_value;
            paintShadow(painter, box, alpha, blur, spread);
        }
        drawSource(painter);
    }

private:
    // The toolkit's conversion of a shadow's blur radius into a gaussian deviation.
    static qreal sigma(qreal blurRadius) { return blurRadius * 0.57735 + 0.5; }

    // A disc blurred by a gaussian, approximated per radius by the normal distribution across
    // its edge.
    static void paintShadow(QPainter *painter, const QRectF &box, int alpha, qreal blur, qreal spread)
    {
        const qreal radius = std::min(box.width(), box.height()) / 2 + spread;
        const qreal deviation = sigma(blur);
        const qreal outer = radius + 3 * deviation;
        QRadialGradient gradient(box.center(), outer);
        constexpr int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            const qreal d = outer * i / steps;
            const qreal coverage = 0.5 * std::erfc((d - radius) / (deviation * std::sqrt(2.0)));
            gradient.setColorAt(qreal(i) / steps,
                                QColor(255, 255, 255, int(std::round(alpha * coverage))));
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawEllipse(box.center(), outer, outer);
        painter->restore();
    }

    QEasingCurve m_curve{QEasingCurve::BezierSpline};
    QVariantAnimation m_animation;
    qreal m_value = 0;
};

PulsingGlow *glowOf(const QWidget *button)
{
    return dynamic_cast<PulsingGlow *>(button->graphicsEffect());
}

} // namespace

AppIconButton::AppIconButton(QWidget *child, QWidget *parent)
    : QAbstractButton(parent)
    , m_child(child)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    if (child) {
        // The whole surface takes the taps, the child's area included.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout->addWidget(child, 0, Qt::AlignCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

AppIconButton::~AppIconButton() = default;

QMargins AppIconButton::padding() const
{
    return m_layout->contentsMargins();
}

void AppIconButton::setPadding(const QMargins &padding)
{
    m_layout->setContentsMargins(padding);
}

void AppIconButton::setHoverColor(const QColor &color)
{
    m_hoverColor = color;
    update();
}

void AppIconButton::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    if (glow) {
        auto *effect = new PulsingGlow(this);
        setGraphicsEffect(effect);
        if (isVisible())
            effect->start();
    } else {
        // Replacing the effect deletes it, and its animation with it.
        setGraphicsEffect(nullptr);
    }
}

bool AppIconButton::isGlowing() const
{
    const PulsingGlow *effect = glowOf(this);
    return effect && effect->running();
}

void AppIconButton::paintEvent(QPaintEvent *)
{
    if (!isEnabled() || !m_hovered)
        return;
    QPainter painter(this);
    BoxDecoration{.color = m_hoverColor, .borderRadius = cornerRadius}.paint(painter,
                                                                             QRectF(rect()));
}

void AppIconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppIconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AppIconButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void AppIconButton::showEvent(QShowEvent *event)
{
    if (PulsingGlow *effect = glowOf(this))
        effect->start();
    QAbstractButton::showEvent(event);
}

void AppIconButton::hideEvent(QHideEvent *event)
{
    if (PulsingGlow *effect = glowOf(this))
        effect->stop();
    QAbstractButton::hideEvent(event);
}
