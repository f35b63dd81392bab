/*
 * Paints a box with an optional drop shadow, fill and inner border, and reports how far that
 * drawing reaches beyond and inside the box. The shadow is a premultiplied image of the box
 * blurred by a gaussian, computed with error functions rather than by blurring pixels. It is kept
 * in a small cache of recent shadow and size pairs, so repeated paints reuse it. paint() draws the
 * shadow first, then the fill and border over it.
 */
#include "widgets/box_decoration.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <vector>

namespace {

// The toolkit's conversion of a shadow's blur radius into a gaussian deviation.
qreal sigmaOf(qreal blur)
{
    // Example: a blur of 10 gives a deviation of about 6.27; no blur gives 0, which draws a hard
    // edge.
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

// The share of a pixel centred at `x` that a gaussian-blurred span [from, to] covers.
qreal blurredCoverage(qreal x, qreal from, qreal to, qreal sigma)
{
    if (sigma <= 0)
        return x >= from && x < to ? 1 : 0;
    const qreal scale = sigma * std::sqrt(2.0);
    // The difference of two error functions is the integral of the gaussian over the span; with
    // sigma 0 it is a plain in-or-out test.
    return 0.5 * (std::erf((x - from) / scale) - std::erf((x - to) / scale));
}

// A blurred rectangle is the product of its blurred edges across and down, so the image costs
// one pass.
QImage renderShadowImage(const BoxShadow &shadow, const QSizeF &box)
{
    const qreal reach = shadow.reach();
    const qreal sigma = sigmaOf(shadow.blur);
    const int width = int(std::ceil(box.width() + 2 * reach));
    const int height = int(std::ceil(box.height() + 2 * reach));
    // The box sits reach in from the image's edges, and the shaded rectangle starts spread before
    // it; the top uses the same value as left.
    const qreal left = reach - shadow.spread;
    const qreal right = reach + box.width() + shadow.spread;
    const qreal bottom = reach + box.height() + shadow.spread;
    std::vector<qreal> across(static_cast<size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x)
        across[size_t(x)] = blurredCoverage(x + 0.5, left, right, sigma);
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor color = shadow.color;
    for (int y = 0; y < height; ++y) {
        const qreal down = blurredCoverage(y + 0.5, left, bottom, sigma);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qreal alpha = color.alphaF() * across[size_t(x)] * down;
            line[x] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(), int(std::lround(255 * alpha))));
        }
    }
    return image;
}

// The images of the last few shadows painted: several panels may be open at once, each
// repainting with its own size far more often than it changes.
const QImage &shadowImage(const BoxShadow &shadow, const QSizeF &box)
{
    struct Entry
    {
        BoxShadow shadow;
        QSizeF box;
        QImage image;
    };
    constexpr std::size_t kept = 8;
    static std::deque<Entry> entries;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
        return entry.shadow == shadow && entry.box == box;
    });
    if (found != entries.end()) {
        // Moves a hit to the front; the back entry is the least recently used and goes first when
        // eight are held.
        if (found != entries.begin())
            std::rotate(entries.begin(), found, std::next(found));
        return entries.front().image;
    }
    if (entries.size() == kept)
        entries.pop_back();
    entries.push_front({shadow, box, renderShadowImage(shadow, box)});
    return entries.front().image;
}

} // namespace

qreal BoxShadow::reach() const
{
    return std::max(0.0, spread + 3 * sigmaOf(blur));
}

QMargins BoxDecoration::padding() const
{
    const int w = borderColor ? borderWidth : 0;
    return QMargins(w, w, w, w);
}

QMargins BoxDecoration::outset() const
{
    if (!shadow)
        return {};
    const qreal reach = shadow->reach();
    const auto side = [reach](qreal towards) {
        // Example: reach 18.8 and offset (0, 4) give 19 left and right, 15 on top and 23 below.
        return std::max(0, int(std::ceil(reach + towards)));
    };
    const QPointF offset = shadow->offset;
    return QMargins(side(-offset.x()), side(-offset.y()), side(offset.x()), side(offset.y()));
}

void BoxDecoration::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    if (shadow && shadow->color.alpha() > 0) {
        const qreal reach = shadow->reach();
        // The image's margin is reach wide, so it is drawn that far up and left of the offset box.
        painter.drawImage(rect.topLeft() + shadow->offset - QPointF(reach, reach),
                          shadowImage(*shadow, rect.size()));
    }
    // Antialiasing is on only for rounded corners, so square boxes keep crisp pixel edges.
    painter.setRenderHint(QPainter::Antialiasing, borderRadius > 0);
    QPainterPath shape;
    shape.addRoundedRect(rect, borderRadius, borderRadius);
    if (color)
        painter.fillPath(shape, *color);
    if (borderColor && borderWidth > 0) {
        // Drawn inside the box.
        const qreal half = borderWidth / 2.0;
        // The stroke's centre line is half a width in, and its radius shrinks by the same half so
        // the outer edge follows the fill's corner.
        const qreal radius = std::max(0.0, borderRadius - half);
        painter.setPen(QPen(*borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    }
    painter.restore();
}
