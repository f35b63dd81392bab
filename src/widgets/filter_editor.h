#pragma once

#include "quor/api/transform.h"
#include "widgets/plot_editor.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CurveSampler;

// Edits the parameters of a preset response curve (low-pass, high-pass, band-pass) with handles
// on the plot: a control point per edge sets its frequency (x) and width (y), and two bars set
// the lower and upper output levels. The engine computes the curve from the parameters. Each
// change is reported through the onChanged callback, once per handle per pointer movement; a
// custom curve has no handles. (A callback rather than a signal: the parameters variant cannot
// travel through the meta-object system.)
class FilterEditor final : public PlotEditor
{
    Q_OBJECT

public:
    // Where the handles of a parameter value lie, in plot units.
    struct Handles
    {
        QList<QPointF> points;
        QList<double> bars;
    };
    static Handles handlesOf(const CurveParameters &parameters);

    using OnChanged = std::function<void(const CurveParameters &)>;

    FilterEditor(const CurveParameters &parameters,
                 const Labels &labels,
                 const Binding &binding,
                 OnChanged onChanged,
                 QWidget *parent);

    // The owner's value: the handles follow it, and a value that differs from the one edited
    // here replaces it.
    void setParameters(const CurveParameters &parameters);
    void setLabels(const Labels &labels);

    const CurveParameters &parameters() const { return m_parameters; }
    const Curve &curve() const { return m_curve; }
    const QList<Sample> &samples() const;
    std::optional<qsizetype> hoveredPoint() const { return m_hoveredPoint; }
    std::optional<qsizetype> hoveredBar() const { return m_hoveredBar; }

protected:
    void handleHover(QPointF plotPoint) override;
    void handlePanStart() override;
    void handlePanUpdate(QPointF plotPoint) override;
    void handlePanEnd() override;

private:
    CurveParameters updatedControlPointParameters(qsizetype index, QPointF point) const;
    CurveParameters updatedControlBarParameters(qsizetype index, double y) const;
    void updateParameters(const CurveParameters &parameters);
    void updatePainter();

    CurveParameters m_widgetParameters;
    Labels m_labels;
    OnChanged m_onChanged;
    CurveParameters m_parameters;
    Curve m_curve;
    CurveSampler *m_sampler;
    std::optional<qsizetype> m_hoveredPoint;
    std::optional<qsizetype> m_draggedPoint;
    std::optional<qsizetype> m_hoveredBar;
    std::optional<qsizetype> m_draggedBar;
};
