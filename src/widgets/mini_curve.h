#pragma once

#include "quor/api/transform.h"

#include <QMarginsF>
#include <QWidget>

class CurvePlot;
class CurveSampler;

// A small read-only picture of a curve: its line and shading, without grid, labels or keys.
// Shows nothing until the engine's first samples of the curve arrive.
class MiniCurve final : public QWidget
{
    Q_OBJECT

public:
    MiniCurve(const Curve &curve, const QMarginsF &insets, QWidget *parent = nullptr);

    const Curve &curve() const { return m_curve; }
    // Samples the new curve when it differs from the one shown.
    void setCurve(const Curve &curve);
    const QList<Sample> &samples() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePainter();

    Curve m_curve;
    QMarginsF m_insets;
    CurveSampler *m_sampler;
    CurvePlot *m_plot;
};
