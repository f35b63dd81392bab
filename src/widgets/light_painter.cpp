#include "widgets/light_painter.h"

#include "widgets/light_image.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

constexpr double washOpacity = 0.35;
constexpr double coreShare = 0.22;

} // namespace

void LightPainter::paint(QPainter &painter, QSizeF size, const QImage &lightImage)
{
    const int n = lightImage.width();
    if (n == 0 || size.isEmpty())
        return;
    const QImage row = lightImage.copy(0, LightImage::lightRow, n, 1);
    painter.save();
    // Unfiltered: each light's cell takes its own colour, never a blend of its neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(washOpacity);
    painter.drawImage(QRectF(QPointF(0, 0), size), row);
    painter.setOpacity(1);
    // Each glow fills the square around its disc: the gradient is clear from the disc's edge
    // outwards, so the picture is the same, and an aliased square is filled at once where an
    // antialiased disc's spans go to Qt's painting threads, which the UI thread then waits for
    // (most of its wake-ups with eight previews).
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const double pitch = size.width() / n;
    const double radius = std::min(pitch, size.height()) / 2;
    for (int i = 0; i < n; ++i) {
        const QColor color = row.pixelColor(i, 0);
        const QPointF centre((i + 0.5) * pitch, size.height() / 2);
        QRadialGradient glow(centre, radius);
        QColor edge = color;
        edge.setAlpha(0);
        glow.setColorAt(0, color);
        glow.setColorAt(coreShare, color);
        glow.setColorAt(1, edge);
        painter.setBrush(glow);
        painter.drawRect(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)));
    }
    painter.restore();
}
