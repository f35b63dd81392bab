/*
 * Draws a SignalHistory's graph into a widget with rounded corners. The history is looked up each
 * time the widget is shown, and its change signals schedule repaints. Each paint lets the
 * history's shader bring the kept picture forward by the items added since the last paint. The
 * picture is then copied into m_shown, and only the four corner boxes of the copy are cut to the
 * rounded shape, so the picture itself stays square for the next advance.
 */
#include "widgets/signal_graph.h"

#include "core/logging/logger.h"
#include "data/signal_history.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstring>

namespace {

// A rectangle whose corners are quarter ellipses of their own radii.
QPainterPath roundedRect(
    const QRectF &rect, QSizeF topLeft, QSizeF topRight, QSizeF bottomLeft, QSizeF bottomRight)
{
    // The path is traced clockwise from the end of the top-left corner. Each arc's box is twice
    // its radii, and the negative sweeps turn clockwise in Qt's angle convention.
    QPainterPath path;
    path.moveTo(rect.left() + topLeft.width(), rect.top());
    path.lineTo(rect.right() - topRight.width(), rect.top());
    path.arcTo(QRectF(rect.right() - 2 * topRight.width(),
                      rect.top(),
                      2 * topRight.width(),
                      2 * topRight.height()),
               90,
               -90);
    path.lineTo(rect.right(), rect.bottom() - bottomRight.height());
    path.arcTo(QRectF(rect.right() - 2 * bottomRight.width(),
                      rect.bottom() - 2 * bottomRight.height(),
                      2 * bottomRight.width(),
                      2 * bottomRight.height()),
               0,
               -90);
    path.lineTo(rect.left() + bottomLeft.width(), rect.bottom());
    path.arcTo(QRectF(rect.left(),
                      rect.bottom() - 2 * bottomLeft.height(),
                      2 * bottomLeft.width(),
                      2 * bottomLeft.height()),
               270,
               -90);
    path.lineTo(rect.left(), rect.top() + topLeft.height());
    path.arcTo(
        QRectF(rect.left(), rect.top(), 2 * topLeft.width(), 2 * topLeft.height()), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

SignalGraph::SignalGraph(
    QSizeF topLeft, QSizeF topRight, QSizeF bottomLeft, QSizeF bottomRight, QWidget *parent)
    : QWidget(parent)
    , m_topLeft(topLeft)
    , m_topRight(topRight)
    , m_bottomLeft(bottomLeft)
    , m_bottomRight(bottomRight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SignalGraph::attachHistory()
{
    SignalHistory *history = SignalHistory::of(this);
    // Repeated shows with the same history keep the existing connections instead of doubling them.
    if (history == m_history)
        return;
    disconnect(m_notifierConnection);
    disconnect(m_readyConnection);
    m_history = history;
    // The picture counted another history's items.
    m_picture = QImage();
    if (!history) {
        // Logged once per graph, however often it is shown without a history.
        if (!m_reportedMissingHistory) {
            m_reportedMissingHistory = true;
            Logger::get(QStringLiteral("kelvora.signal_graph"))
                .warning(QStringLiteral("A signal graph has no signal history above it"));
        }
        return;
    }
    m_notifierConnection = connect(
        history->notifier(), &SignalDataNotifier::changed, this, qOverload<>(&QWidget::update));
    m_readyConnection
        = connect(history, &SignalHistory::readyChanged, this, qOverload<>(&QWidget::update));
}

void SignalGraph::showEvent(QShowEvent *event)
{
    attachHistory();
    QWidget::showEvent(event);
}

std::array<QRect, 4> SignalGraph::cornerBoxes() const
{
    const auto box = [](QSizeF radii) {
        // Rounded up so that the pixels the curve only partly covers fall inside a box: a radius
        // of 4.5 gives a 5-pixel box.
        return QSize(qCeil(radii.width()), qCeil(radii.height()));
    };
    const QSize topRight = box(m_topRight);
    const QSize bottomLeft = box(m_bottomLeft);
    const QSize bottomRight = box(m_bottomRight);
    return {
        QRect(QPoint(0, 0), box(m_topLeft)),
        QRect(QPoint(width() - topRight.width(), 0), topRight),
        QRect(QPoint(0, height() - bottomLeft.height()), bottomLeft),
        QRect(QPoint(width() - bottomRight.width(), height() - bottomRight.height()), bottomRight)};
}

const QImage &SignalGraph::cornerMask()
{
    // Rebuilt only when the widget's size changes. Antialiasing leaves edge pixels partly opaque,
    // and only their alpha matters under DestinationIn.
    if (m_cornerMask.size() == size())
        return m_cornerMask;
    m_cornerMask = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_cornerMask.fill(Qt::transparent);
    QPainter painter(&m_cornerMask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedRect(rect(), m_topLeft, m_topRight, m_bottomLeft, m_bottomRight),
                     Qt::white);
    return m_cornerMask;
}

void SignalGraph::paintEvent(QPaintEvent *event)
{
    if (!m_history)
        return;
    FragmentShader *shader = m_history->getSignalGraphShader(size());
    if (!shader)
        return;
    const qint64 items = m_history->textureItemCount();
    // Advances by the items added since the last paint: with 130 items now and 120 shown last
    // time, by 10.
    shader->advance(m_picture, items - m_pictureItems);
    m_pictureItems = items;
    if (m_picture.isNull())
        return;

    // Only the corner boxes need the shape's coverage; the picture stays square for scrolling.
    if (m_shown.size() != m_picture.size() || m_shown.format() != m_picture.format())
        m_shown = QImage(m_picture.size(), m_picture.format());
    // A byte copy holds here because m_shown has just been given the picture's size and format.
    std::memcpy(m_shown.bits(), m_picture.constBits(), std::size_t(m_picture.sizeInBytes()));
    const QImage &mask = cornerMask();
    QPainter masking(&m_shown);
    // DestinationIn keeps each picture pixel scaled by the mask's alpha, so the part outside the
    // shape becomes transparent.
    masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    for (const QRect &corner : cornerBoxes()) {
        if (!corner.isEmpty())
            masking.drawImage(corner, mask, corner);
    }
    masking.end();

    // Only the exposed area is redrawn, taken from the same place in the image.
    QPainter(this).drawImage(event->rect(), m_shown, event->rect());
}
