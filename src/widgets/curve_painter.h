#pragma once

#include "quor/api/transform.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

enum class ControlBarOrientation { horizontal };

// A filter-editor handle drawn like an anchor, at a point on the unit square.
struct ControlPoint
{
    QPointF offset;
    bool active = false;

    bool operator==(const ControlPoint &other) const = default;
};

// A horizontal filter-editor handle across the whole plot.
struct ControlBar
{
    double height = 0;
    bool active = false;
    ControlBarOrientation orientation = ControlBarOrientation::horizontal;
    QColor color;
    QColor activeColor;

    bool operator==(const ControlBar &other) const = default;
};

// What a CurvePainter draws besides the curve; every field has the default its users rely on.
struct CurvePainterOptions
{
    QList<ControlBar> controlBars = {};
    QList<ControlPoint> controlPoints = {};
    bool drawAnchors = true;
    std::optional<Sample> newAnchor = std::nullopt;
    std::optional<qsizetype> selectedAnchor = std::nullopt;
    bool sparkline = false;
    std::optional<QString> xAxisLabel = std::nullopt;
    std::optional<QStringList> xAxisTickLabels = std::nullopt;
    std::optional<QString> yAxisLabel = std::nullopt;
};

// Draws a response curve on the unit square: grid with labels, the line with its shading, the
// keys, the key the editor offers to create, and the filter editor's handles. A value: an owner
// makes a new one on every change and repaints only when shouldRepaint() says so. The grid and
// labels stay put while a curve is dragged, so an owner may keep them (paintGrid) and repaint only
// curveRect() with paintCurve over them when hasSameGrid() says the grid did not change.
//
// The line, shading and handles are drawn in a frame of the painter's full size that is then
// squeezed into the plot area, so circles become ellipses when the plot is not square.
class CurvePainter final
{
public:
    using Options = CurvePainterOptions;

    static constexpr QRgb tickLineColor = 0xFF333333;
    static constexpr QRgb borderColor = 0xFF888888;
    // The highlighted key and the creation marker.
    static constexpr QRgb interactiveColor = 0xFFFFEB3B;
    static constexpr int tickLabelPixelSize = 10;
    static constexpr int axisLabelPixelSize = 14;

    CurvePainter(const QColor &pointColor,
                 const Curve &curve,
                 const QColor &fillColor,
                 const QMarginsF &insets,
                 const QList<Sample> &samples,
                 const Options &options = {});

    // The theme's primary colour, which every user passes as point and fill colour.
    static QColor themeColor();

    // The grid and labels, then the curve over them.
    void paint(QPainter &painter, QSizeF size) const;
    void paintGrid(QPainter &painter, QSizeF size) const;
    void paintCurve(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const CurvePainter &previous) const;
    bool hasSameGrid(const CurvePainter &previous) const;

    const Curve &curve() const { return m_curve; }
    const QList<Sample> &samples() const { return m_samples; }
    const QMarginsF &insets() const { return m_insets; }
    const Options &options() const { return m_options; }

    // The plot area of a painter of this size.
    QRectF plotRect(QSizeF size) const;
    // Everything paintCurve may touch: the plot area, the samples and handles beyond it and the
    // reach of their strokes and of the creation marker.
    QRect curveRect(QSizeF size) const;

private:
    void drawTickLines(QPainter &painter, QSizeF size) const;
    void drawPlotBorder(QPainter &painter, QSizeF size) const;
    void drawXAxisLabel(QPainter &painter, QSizeF size) const;
    void drawXAxisTickLabels(QPainter &painter, QSizeF size) const;
    void drawXAxisTickNumberLabels(QPainter &painter, QSizeF size) const;
    void drawYAxisLabel(QPainter &painter, QSizeF size) const;
    void drawYAxisTickLabels(QPainter &painter, QSizeF size) const;
    void drawPath(QPainter &painter, QSizeF size) const;
    void drawControlPoints(QPainter &painter, QSizeF size) const;
    void drawControlBars(QPainter &painter, QSizeF size) const;
    void drawAnchors(QPainter &painter, QSizeF size) const;
    void drawNewAnchor(QPainter &painter, QSizeF size) const;

    QColor m_pointColor;
    Curve m_curve;
    QColor m_fillColor;
    QMarginsF m_insets;
    QList<Sample> m_samples;
    Options m_options;
};
