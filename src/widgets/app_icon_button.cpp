#include "widgets/app_icon_button.h"

#include "widgets/box_decoration.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

// The pulsing halo: a circle the size of the button casting one white shadow whose strength
// follows an eased curve that runs 0 to 1 and back, 1,600 ms each way. The shadow's alpha moves
// in steps of three, too small to see on a blurred halo, about twenty times a second: a coarse
// timer takes those steps (an animation would wake the application sixty times a second), each
// level's halo is drawn once and the button repaints only when the level changes.
class PulsingGlow final : public QGraphicsEffect
{
public:
    static constexpr int halfPeriodMs = 1600;
    static constexpr int maxAlpha = 90;
    static constexpr int alphaStep = 3;
    static_assert(maxAlpha % alphaStep == 0, "the strongest halo is a level of its own");
    static constexpr int stepMs = 50;

    explicit PulsingGlow(QObject *parent)
        : QGraphicsEffect(parent)
    {
        m_curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        m_timer.setInterval(stepMs);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
    }

    void start()
    {
        if (m_timer.isActive())
            return;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    bool running() const { return m_timer.isActive(); }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // Room for the widest shadow: the largest spread plus three blur deviations.
        const qreal reach = 0.3 + 3 * sigma(15);
        return rect.adjusted(-reach, -reach, reach, reach);
    }

protected:
    void draw(QPainter *painter) override
    {
        if (m_alpha > 0) {
            const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
            const QRect area = haloArea(box);
            painter->drawImage(area.topLeft(),
                               halo(box, area, painter->device()->devicePixelRatio()));
        }
        drawSource(painter);
    }

private:
    void step()
    {
        const qint64 half = halfPeriodMs;
        const qint64 t = m_clock.elapsed() % (2 * half);
        const qreal rising = qreal(t < half ? t : 2 * half - t) / qreal(half);
        const qreal strength = m_curve.valueForProgress(rising);
        const int alpha = alphaStep * int(std::round(maxAlpha * strength / alphaStep));
        if (alpha == m_alpha)
            return;
        m_alpha = alpha;
        update();
    }

    // The toolkit's conversion of a shadow's blur radius into a gaussian deviation.
    static qreal sigma(qreal blurRadius) { return blurRadius * 0.57735 + 0.5; }
    static qreal outerRadius(const QRectF &box)
    {
        return std::min(box.width(), box.height()) / 2 + 0.3 + 3 * sigma(15);
    }
    // Whole pixels around the widest halo, so that a stored halo lands on the pixels it was
    // drawn for.
    static QRect haloArea(const QRectF &box)
    {
        const qreal outer = outerRadius(box);
        const QRectF reach(box.center() - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
        return reach.toAlignedRect();
    }

    // The halo of the current level for a button in `box`, drawn over `area`.
    const QImage &halo(const QRectF &box, const QRect &area, qreal ratio)
    {
        if (box != m_haloBox || ratio != m_haloRatio) {
            m_halos = {};
            m_haloBox = box;
            m_haloRatio = ratio;
        }
        QImage &image = m_halos.at(m_alpha / alphaStep);
        if (image.isNull()) {
            image = QImage((QSizeF(area.size()) * ratio).toSize(),
                           QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(-area.topLeft());
            const qreal value = qreal(m_alpha) / maxAlpha;
            paintShadow(&painter, box, m_alpha, 5 + 10 * value, 0.15 + 0.15 * value);
        }
        return image;
    }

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
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawEllipse(box.center(), outer, outer);
    }

    QEasingCurve m_curve{QEasingCurve::BezierSpline};
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_alpha = 0;
    std::array<QImage, maxAlpha / alphaStep + 1> m_halos;
    QRectF m_haloBox;
    qreal m_haloRatio = 0;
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
