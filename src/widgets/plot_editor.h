#pragma once

#include "quor/api/transform.h"
#include "widgets/curve_painter.h"

#include <QMarginsF>
#include <QPointF>
#include <QWidget>

#include <optional>

class CurvePlot;
class FilterBackground;
class SignalHistory;

// The frame that the curve and filter editors share: the EQ history of the binding behind a
// curve plot, and the pointer turned into plot units and into hover, tap and pan steps. The
// history repaints itself from its notifier; the plot repaints only when its painter changes.
//
// Needs a SignalHistory above `parent`; throws std::logic_error without one.
class PlotEditor : public QWidget
{
    Q_OBJECT

public:
    // The plot insets every editor uses: room for the labels left of and below the plot.
    static constexpr QMarginsF plotInsets{46, 20, 20, 41};
    // Reach of a handle, in plot units.
    static constexpr double hitRadius = 0.03;
    // Pointer travel after which a press becomes a drag instead of a tap.
    static constexpr double panSlop = 2;

    // The axis titles and, where given, the x tick labels of the plot.
    struct Labels
    {
        QString yAxisLabel;
        QString xAxisLabel;
        std::optional<QStringList> xAxisTickLabels = std::nullopt;
    };

    PlotEditor(const Binding &binding, QWidget *parent);

    const Binding &binding() const;
    void setBinding(const Binding &binding);
    CurvePlot *plot() const { return m_plot; }

    // A widget position in plot units (x and y from 0 to 1 across the plot, y upwards), not
    // clamped; none while the editor is too small to have a plot.
    std::optional<QPointF> toPlot(QPointF position) const;

protected:
    virtual void handleHover(QPointF plotPoint) = 0;
    virtual void handleTap() {}
    virtual void handlePanStart() = 0;
    virtual void handlePanUpdate(QPointF plotPoint) = 0;
    virtual void handlePanEnd() = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FilterBackground *m_background;
    CurvePlot *m_plot;
    std::optional<QPointF> m_pressedAt;
    bool m_panning = false;
};
