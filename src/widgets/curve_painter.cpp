/*
 * Draws a response curve in two layers. paintGrid lays down tick lines, border and labels in
 * widget pixels. paintCurve draws the line, shading, handles and keys in a frame of the painter's
 * full size, which is translated and scaled into the plot rectangle; plot positions map into that
 * frame through toFrame with y flipped. Every input is fixed at construction: shouldRepaint and
 * hasSameGrid compare two painters field by field, and curveRect bounds what paintCurve can touch
 * so an owner can repaint just that region.
 */
#include "widgets/curve_painter.h"

#include "data/curve_extensions.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Ring radius of keys and handles in frame units; the rings become ellipses once the frame is
// squeezed.
constexpr double anchorRadius = 5;
constexpr double strokeWidth = 2;
// The shading's points after its first sit 2 below the line, and none lies left of x 2.
constexpr double shadingOffset = 2;
// How far the curve's drawing reaches beyond the plot area, in frame units (never smaller than
// pixels, as the frame is squeezed into the plot): the creation marker's cross 15 left of and
// below its key, half a stroke and the antialiasing fringe.
constexpr double curveOverdraw = 15 + strokeWidth / 2 + 2;

QFont curveLabelFont(int pixelSize)
{
    QFont font = AppTheme::textStyle();
    font.setPixelSize(pixelSize);
    return font;
}

// The point of a plot position in the full-size frame.
QPointF toFrame(QPointF plot, QSizeF size)
{
    // Example: plot (0.25, 0.75) in a 200 by 100 frame lands at (50, 25), since plot y grows
    // upward and frame y downward.
    return {plot.x() * size.width(), size.height() - plot.y() * size.height()};
}

QPen strokePen(const QColor &color)
{
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen hairline(QRgb color)
{
    QPen pen{QColor::fromRgba(color)};
    // Width 0 makes a cosmetic pen, one pixel wide whatever scale the painter carries.
    pen.setWidth(0);
    return pen;
}

// A colour with its HSL lightness raised, kept within range.
QColor lighter(const QColor &color, double amount)
{
    // Lightness 0.9 raised by 0.2 stops at 1; hue, saturation and alpha carry over.
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(),
                            hsl.hslSaturationF(),
                            std::min(1.0f, hsl.lightnessF() + float(amount)),
                            hsl.alphaF());
}

void drawAnchor(QPainter &painter, QPointF plot, QSizeF size, const QPen &pen, bool withMarker)
{
    const QPointF p = toFrame(plot, size);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(p, anchorRadius, anchorRadius);
    if (!withMarker)
        return;
    // The creation marker is a plus centred 10 left of and 10 below the ring's centre, with arms 5
    // long, so it reaches 15 left and 15 down, which curveOverdraw accounts for.
    painter.drawLine(QPointF(p.x() - 10, p.y() + 5), QPointF(p.x() - 10, p.y() + 15));
    painter.drawLine(QPointF(p.x() - 15, p.y() + 10), QPointF(p.x() - 5, p.y() + 10));
}

void drawTextAt(QPainter &painter, QPointF topLeft, const QString &text)
{
    // The box is exactly the text's advance and height, so top-left alignment puts the text's
    // top-left corner at topLeft.
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QRectF(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
}

} // namespace

CurvePainter::CurvePainter(const QColor &pointColor,
                           const Curve &curve,
                           const QColor &fillColor,
                           const QMarginsF &insets,
                           const QList<Sample> &samples,
                           const Options &options)
    : m_pointColor(pointColor)
    , m_curve(curve)
    , m_fillColor(fillColor)
    , m_insets(insets)
    , m_samples(samples)
    , m_options(options)
{}

QColor CurvePainter::themeColor()
{
    // A function-local static is read on the first call only; later calls return that same colour.
    static const QColor primary = AppMaterial::themeData().colorScheme.primary;
    return primary;
}

QRectF CurvePainter::plotRect(QSizeF size) const
{
    return QRectF(QPointF(0, 0), size).marginsRemoved(m_insets);
}

bool CurvePainter::shouldRepaint(const CurvePainter &previous) const
{
    const Options &a = m_options;
    const Options &b = previous.m_options;
    // Grid inputs count too, through hasSameGrid, so a label change also repaints; the remaining
    // comparisons cover everything else paintCurve reads.
    return !(hasSameGrid(previous) && m_curve == previous.m_curve && m_samples == previous.m_samples
             && m_pointColor == previous.m_pointColor && m_fillColor == previous.m_fillColor
             && a.controlPoints == b.controlPoints && a.controlBars == b.controlBars
             && a.drawAnchors == b.drawAnchors && a.selectedAnchor == b.selectedAnchor
             && a.newAnchor == b.newAnchor);
}

bool CurvePainter::hasSameGrid(const CurvePainter &previous) const
{
    const Options &a = m_options;
    const Options &b = previous.m_options;
    return m_insets == previous.m_insets && a.yAxisLabel == b.yAxisLabel
        && a.xAxisLabel == b.xAxisLabel && a.xAxisTickLabels == b.xAxisTickLabels
        && a.sparkline == b.sparkline;
}

QRect CurvePainter::curveRect(QSizeF size) const
{
    // Samples and handles beyond the unit square (an overshooting interpolation) are drawn
    // beyond the plot area.
    double left = 0;
    double right = 1;
    double bottom = 0;
    double top = 1;
    const auto reach = [&](QPointF point) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        bottom = std::min(bottom, point.y());
        top = std::max(top, point.y());
    };
    for (const Key &key : m_curve.field0())
        reach(KeyExtras::toOffset(key));
    for (const Sample &sample : m_samples)
        reach(SampleConversion::toOffset(sample));
    for (const ControlPoint &point : m_options.controlPoints)
        reach(point.offset);
    for (const ControlBar &bar : m_options.controlBars)
        reach(QPointF(0, bar.height));
    if (m_options.newAnchor)
        reach(SampleConversion::toOffset(*m_options.newAnchor));

    // Example: size 250 by 130 with insets 40 left, 10 top, 10 right and 20 bottom gives a plot
    // from (40, 10) to (240, 110); a sample at y 1.1 raises top to 1.1, so the drawn top is 110 -
    // 110 = 0, the overdraw of 18 takes it to -18 and the intersection below clips it to 0.
    const QRectF plot = plotRect(size);
    const QRectF drawn(
        QPointF(plot.left() + left * plot.width(), plot.bottom() - top * plot.height()),
        QPointF(plot.left() + right * plot.width(), plot.bottom() - bottom * plot.height()));
    const QMarginsF overdraw(curveOverdraw, curveOverdraw, curveOverdraw, curveOverdraw);
    // toAlignedRect rounds outward to whole pixels, and the intersection keeps the result inside
    // the painter.
    return drawn.marginsAdded(overdraw).toAlignedRect() & QRect(QPoint(0, 0), size.toSize());
}

void CurvePainter::paint(QPainter &painter, QSizeF size) const
{
    paintGrid(painter, size);
    paintCurve(painter, size);
}

void CurvePainter::paintGrid(QPainter &painter, QSizeF size) const
{
    // A sparkline has no grid or labels at all.
    if (m_options.sparkline)
        return;
    painter.save();
    // Left-to-right is forced so labels and positions come out the same in right-to-left layouts;
    // save and restore return the caller's painter state.
    painter.setLayoutDirection(Qt::LeftToRight);
    drawTickLines(painter, size);
    drawPlotBorder(painter, size);
    if (m_options.xAxisLabel)
        drawXAxisLabel(painter, size);
    if (m_options.xAxisTickLabels)
        drawXAxisTickLabels(painter, size);
    else
        drawXAxisTickNumberLabels(painter, size);
    if (m_options.yAxisLabel)
        drawYAxisLabel(painter, size);
    drawYAxisTickLabels(painter, size);
    painter.restore();
}

void CurvePainter::paintCurve(QPainter &painter, QSizeF size) const
{
    const QRectF plot = plotRect(size);
    // A painter smaller than its insets has no plot to squeeze the frame into.
    if (size.width() <= 0 || size.height() <= 0 || plot.width() <= 0 || plot.height() <= 0)
        return;
    painter.save();
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Translate then scale maps frame (x, y) to plot.left + x * plot.width / size.width; with the
    // plot above, frame (250, 130) lands on (240, 110), the plot's bottom-right.
    painter.translate(plot.topLeft());
    painter.scale(plot.width() / size.width(), plot.height() / size.height());
    if (!m_samples.isEmpty())
        drawPath(painter, size);
    if (!m_options.controlPoints.isEmpty())
        drawControlPoints(painter, size);
    if (!m_options.controlBars.isEmpty())
        drawControlBars(painter, size);
    // Keys are hidden in a sparkline, but the creation marker needs only drawAnchors.
    if (m_options.drawAnchors && !m_options.sparkline && !m_curve.field0().isEmpty())
        drawAnchors(painter, size);
    if (m_options.drawAnchors && m_options.newAnchor)
        drawNewAnchor(painter, size);
    painter.restore();
}

void CurvePainter::drawTickLines(QPainter &painter, QSizeF size) const
{
    const QRectF plot = plotRect(size);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(hairline(tickLineColor));
    // Eleven vertical lines at tenths and six horizontal ones at fifths, the last of each on the
    // plot's right and top edges beneath the border.
    for (double v = 0; v <= 1; v += 0.1) {
        const double x = plot.left() + v * plot.width();
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.top()));
    }
    for (double v = 0; v <= 1; v += 0.2) {
        const double y = plot.bottom() - v * plot.height();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
}

void CurvePainter::drawPlotBorder(QPainter &painter, QSizeF size) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(hairline(borderColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plotRect(size));
}

void CurvePainter::drawXAxisLabel(QPainter &painter, QSizeF size) const
{
    painter.setFont(curveLabelFont(axisLabelPixelSize));
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(painter.font());
    const QString &text = *m_options.xAxisLabel;
    // Centred across the whole painter, not the plot, and raised above the bottom edge by the text
    // height plus a quarter of the bottom inset.
    drawTextAt(painter,
               QPointF((size.width() - metrics.horizontalAdvance(text)) / 2,
                       size.height() - metrics.height() - m_insets.bottom() / 4),
               text);
}

void CurvePainter::drawXAxisTickLabels(QPainter &painter, QSizeF size) const
{
    const QStringList &labels = *m_options.xAxisTickLabels;
    const QRectF plot = plotRect(size);
    painter.setFont(curveLabelFont(tickLabelPixelSize));
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(painter.font());
    // One label has no spacing to spread by; it sits at the left edge.
    const auto steps = double(std::max<qsizetype>(1, labels.size() - 1));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const double x = plot.left() + double(i) / steps * plot.width();
        drawTextAt(painter,
                   QPointF(x - metrics.horizontalAdvance(labels[i]) / 2, plot.bottom() + 1),
                   labels[i]);
    }
}

void CurvePainter::drawXAxisTickNumberLabels(QPainter &painter, QSizeF size) const
{
    const QRectF plot = plotRect(size);
    painter.setFont(curveLabelFont(tickLabelPixelSize));
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(painter.font());
    // Eleven labels, 0.0 to 1.0, are centred under the vertical tick lines one pixel below the
    // plot.
    for (int i = 0; i <= 10; ++i) {
        const double v = i / 10.0;
        const QString text = QString::number(v, 'f', 1);
        drawTextAt(painter,
                   QPointF(plot.left() + v * plot.width() - metrics.horizontalAdvance(text) / 2,
                           plot.bottom() + 1),
                   text);
    }
}

void CurvePainter::drawYAxisLabel(QPainter &painter, QSizeF size) const
{
    painter.setFont(curveLabelFont(axisLabelPixelSize));
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(painter.font());
    const QString &text = *m_options.yAxisLabel;
    painter.save();
    // After the rotation by -90 the text runs upward from this point, with its top edge at a sixth
    // of the left inset.
    painter.translate(m_insets.left() / 6,
                      (size.height() + metrics.horizontalAdvance(text) / 2) / 2);
    painter.rotate(-90);
    drawTextAt(painter, QPointF(0, 0), text);
    painter.restore();
}

void CurvePainter::drawYAxisTickLabels(QPainter &painter, QSizeF size) const
{
    const QRectF plot = plotRect(size);
    painter.setFont(curveLabelFont(tickLabelPixelSize));
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(painter.font());
    // Six labels, right-aligned one pixel left of the plot and vertically centred on the
    // horizontal tick lines.
    for (int i = 0; i <= 5; ++i) {
        const double v = i / 5.0;
        const QString text = QString::number(v, 'f', 1);
        drawTextAt(painter,
                   QPointF(plot.left() - metrics.horizontalAdvance(text) - 1,
                           plot.bottom() - v * plot.height() - metrics.height() / 2),
                   text);
    }
}

void CurvePainter::drawPath(QPainter &painter, QSizeF size) const
{
    // The line runs from the first key through the samples to the last key; a curve without keys
    // has no ends, and its line is the samples alone.
    QList<QPointF> points;
    const QList<Key> &keys = m_curve.field0();
    if (!keys.isEmpty())
        points.append(toFrame(KeyExtras::toOffset(keys.first()), size));
    for (const Sample &sample : m_samples)
        points.append(toFrame(SampleConversion::toOffset(sample), size));
    if (!keys.isEmpty())
        points.append(toFrame(KeyExtras::toOffset(keys.last()), size));

    // paintCurve calls this only with samples present, so points is never empty.
    QPainterPath line(points.first());
    // The shading follows the line shifted by shadingOffset, then drops to the frame's bottom and
    // runs back left to x 2 before closing, so the gradient fills the area under the curve.
    QPainterPath shading(QPointF(std::max(points.first().x(), shadingOffset), points.first().y()));
    for (qsizetype i = 1; i < points.size(); ++i) {
        line.lineTo(points[i]);
        shading.lineTo(std::max(points[i].x(), shadingOffset), points[i].y() + shadingOffset);
    }
    shading.lineTo(shading.currentPosition().x(), size.height());
    shading.lineTo(shadingOffset, size.height());
    shading.closeSubpath();

    painter.setPen(strokePen(Qt::white));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // The gradient spans the whole frame height, 40 % of the fill colour at the top fading to
    // transparent at the bottom, whatever the curve's own height.
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, size.height()));
    QColor top = m_fillColor;
    top.setAlphaF(0.4f);
    QColor bottom = m_fillColor;
    bottom.setAlphaF(0);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(shading);
}

void CurvePainter::drawControlPoints(QPainter &painter, QSizeF size) const
{
    for (const ControlPoint &point : m_options.controlPoints) {
        // An active point is 0.2 lighter in HSL lightness.
        const QColor color = point.active ? lighter(m_pointColor, 0.2) : m_pointColor;
        drawAnchor(painter, point.offset, size, strokePen(color), false);
    }
}

void CurvePainter::drawControlBars(QPainter &painter, QSizeF size) const
{
    for (const ControlBar &bar : m_options.controlBars) {
        // Height 0 is the frame's bottom and 1 its top; the bar spans the full frame width.
        const double y = (1 - bar.height) * size.height();
        painter.setPen(strokePen(bar.active ? bar.activeColor : bar.color));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
}

void CurvePainter::drawAnchors(QPainter &painter, QSizeF size) const
{
    const QList<Key> &keys = m_curve.field0();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A nullopt selection equals no index, so every key is then drawn white.
        const bool selected = m_options.selectedAnchor == i;
        const QColor color = selected ? QColor::fromRgba(interactiveColor) : QColor(Qt::white);
        drawAnchor(painter, KeyExtras::toOffset(keys[i]), size, strokePen(color), false);
    }
}

void CurvePainter::drawNewAnchor(QPainter &painter, QSizeF size) const
{
    const Sample &anchor = *m_options.newAnchor;
    // This is the only caller that passes true, so only the creation marker carries the plus.
    drawAnchor(painter,
               SampleConversion::toOffset(anchor),
               size,
               strokePen(QColor::fromRgba(interactiveColor)),
               true);
}
