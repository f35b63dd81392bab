/*
 * Edits preset filter curves by dragging handles on a plot. handlesOf turns a parameter value into
 * control points (frequency, width) and level bars (min, max). Hover picks a point or a bar, pan
 * start latches it, and each pan update builds new parameters from the clamped pointer position
 * and reports them. Two values are kept. m_widgetParameters is the owner's value and places the
 * handles. m_parameters is the value edited here and drives m_curve, which the sampler turns into
 * samples. A samplesChanged signal from the sampler repaints through updatePainter.
 */
#include "widgets/filter_editor.h"

#include "widgets/curve_painter.h"
#include "widgets/curve_plot.h"
#include "widgets/curve_sampler.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Keeps a dragged handle inside the unit plot area: (1.3, -0.2) becomes (1, 0).
QPointF clampOffset(QPointF point)
{
    return {std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0)};
}

} // namespace

FilterEditor::Handles FilterEditor::handlesOf(const CurveParameters &parameters)
{
    // The band-pass type gives two points; the low-pass and high-pass types give one. The custom
    // type falls through to empty handles.
    switch (parameters.curveType()) {
    case CurveType::lowPass: {
        const auto &p = parameters.as<CurveParameters_LowPass>();
        return {{QPointF(p.frequency(), p.width())}, {p.min(), p.max()}};
    }
    case CurveType::highPass: {
        const auto &p = parameters.as<CurveParameters_HighPass>();
        return {{QPointF(p.frequency(), p.width())}, {p.min(), p.max()}};
    }
    case CurveType::bandPass: {
        const auto &p = parameters.as<CurveParameters_BandPass>();
        return {{QPointF(p.frequencyA(), p.widthA()), QPointF(p.frequencyB(), p.widthB())},
                {p.min(), p.max()}};
    }
    case CurveType::custom:
        break;
    }
    return {};
}

FilterEditor::FilterEditor(const CurveParameters &parameters,
                           const Labels &labels,
                           const Binding &binding,
                           OnChanged onChanged,
                           QWidget *parent)
    : PlotEditor(binding, parent)
    , m_widgetParameters(parameters)
    , m_labels(labels)
    , m_onChanged(std::move(onChanged))
    , m_parameters(parameters)
    , m_curve(Curve::fromParameters(parameters))
    , m_sampler(new CurveSampler(this))
{
    // Connected first, so the samples produced after replace are painted.
    connect(m_sampler, &CurveSampler::samplesChanged, this, &FilterEditor::updatePainter);
    updatePainter();
    m_sampler->replace(m_curve);
}

const QList<Sample> &FilterEditor::samples() const
{
    return m_sampler->samples();
}

void FilterEditor::setParameters(const CurveParameters &parameters)
{
    // Handles always follow the owner. The curve is recomputed only when the owner's value differs
    // from the one edited here, so an echo of a reported value does not resample.
    m_widgetParameters = parameters;
    if (parameters != m_parameters) {
        m_parameters = parameters;
        m_curve = Curve::fromParameters(parameters);
        m_sampler->replace(m_curve);
    }
    updatePainter();
}

void FilterEditor::setLabels(const Labels &labels)
{
    m_labels = labels;
    updatePainter();
}

void FilterEditor::handleHover(QPointF plotPoint)
{
    const Handles handles = handlesOf(m_widgetParameters);
    m_hoveredPoint.reset();
    // Points take precedence over bars. A point hit returns before m_hoveredBar is reset.
    for (qsizetype i = 0; i < handles.points.size(); ++i) {
        if (QLineF(handles.points[i], plotPoint).length() < hitRadius) {
            // The bar under the pointer before stays highlighted, so that a drag moves both.
            m_hoveredPoint = i;
            updatePainter();
            return;
        }
    }
    m_hoveredBar.reset();
    for (qsizetype i = 0; i < handles.bars.size(); ++i) {
        // Bars are hit by their height alone, anywhere along x.
        if (std::abs(handles.bars[i] - plotPoint.y()) < hitRadius) {
            m_hoveredBar = i;
            break;
        }
    }
    updatePainter();
}

void FilterEditor::handlePanStart()
{
    // A point and a bar can both be latched when a point hit kept an earlier bar hovered.
    if (m_hoveredPoint)
        m_draggedPoint = m_hoveredPoint;
    if (m_hoveredBar)
        m_draggedBar = m_hoveredBar;
}

void FilterEditor::handlePanUpdate(QPointF plotPoint)
{
    const QPointF point = clampOffset(plotPoint);
    if (m_draggedPoint)
        updateParameters(updatedControlPointParameters(*m_draggedPoint, point));
    if (m_draggedBar)
        updateParameters(updatedControlBarParameters(*m_draggedBar, point.y()));
}

void FilterEditor::handlePanEnd()
{
    m_draggedPoint.reset();
    m_draggedBar.reset();
}

CurveParameters FilterEditor::updatedControlPointParameters(qsizetype index, QPointF point) const
{
    const double x = point.x();
    const double y = point.y();
    if (m_parameters.is<CurveParameters_LowPass>())
        return m_parameters.as<CurveParameters_LowPass>().copyWith({.frequency = x, .width = y});
    if (m_parameters.is<CurveParameters_HighPass>())
        return m_parameters.as<CurveParameters_HighPass>().copyWith({.frequency = x, .width = y});
    if (m_parameters.is<CurveParameters_BandPass>()) {
        const auto &p = m_parameters.as<CurveParameters_BandPass>();
        if (index == 0)
            return p.copyWith({.frequencyA = x, .widthA = y});
        if (index == 1)
            return p.copyWith({.frequencyB = x, .widthB = y});
    }
    // Other indexes and the custom curve leave the value unchanged.
    return m_parameters;
}

CurveParameters FilterEditor::updatedControlBarParameters(qsizetype index, double y) const
{
    // The lower bar stops at the upper one; the upper bar pushes the lower one down with it, so
    // that the levels stay ordered whichever bar moves.
    const auto levels = [&](auto p) {
        if (index == 0)
            return p.copyWith({.min = std::min(y, p.max())});
        return p.copyWith({.min = std::min(p.min(), y), .max = y});
    };
    if (index != 0 && index != 1)
        return m_parameters;
    if (m_parameters.is<CurveParameters_LowPass>())
        return levels(m_parameters.as<CurveParameters_LowPass>());
    if (m_parameters.is<CurveParameters_HighPass>())
        return levels(m_parameters.as<CurveParameters_HighPass>());
    if (m_parameters.is<CurveParameters_BandPass>())
        return levels(m_parameters.as<CurveParameters_BandPass>());
    return m_parameters;
}

void FilterEditor::updateParameters(const CurveParameters &parameters)
{
    m_parameters = parameters;
    m_curve = Curve::fromParameters(parameters);
    // Painted at once with the new curve and the samples held so far; the new samples repaint when
    // they arrive.
    updatePainter();
    m_sampler->request(m_curve);
    // The callback is optional.
    if (m_onChanged)
        m_onChanged(m_parameters);
}

void FilterEditor::updatePainter()
{
    const QColor primary = CurvePainter::themeColor();
    // Handles are placed from the owner's value, not from m_parameters, so they move once the
    // owner sets the reported value back.
    const Handles handles = handlesOf(m_widgetParameters);
    QList<ControlPoint> points;
    for (qsizetype i = 0; i < handles.points.size(); ++i)
        points.append({handles.points[i], m_hoveredPoint == i});
    QList<ControlBar> bars;
    for (qsizetype i = 0; i < handles.bars.size(); ++i) {
        // Bars are invisible until hovered, then drawn in the primary colour.
        bars.append({.height = handles.bars[i],
                     .active = m_hoveredBar == i,
                     .orientation = ControlBarOrientation::horizontal,
                     .color = Qt::transparent,
                     .activeColor = primary});
    }
    plot()->setPainter(CurvePainter(primary,
                                    m_curve,
                                    primary,
                                    plotInsets,
                                    samples(),
                                    {.controlBars = bars,
                                     .controlPoints = points,
                                     .drawAnchors = false,
                                     .xAxisLabel = m_labels.xAxisLabel,
                                     .xAxisTickLabels = m_labels.xAxisTickLabels,
                                     .yAxisLabel = m_labels.yAxisLabel}));
}
