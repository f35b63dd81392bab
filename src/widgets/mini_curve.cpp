/*
 * Shows a curve as a sparkline: the samples of a CurveSampler reach a CurvePlot through a
 * CurvePainter that is rebuilt on each samplesChanged and on each new curve.
 */
#include "widgets/mini_curve.h"

#include "widgets/curve_painter.h"
#include "widgets/curve_plot.h"
#include "widgets/curve_sampler.h"

MiniCurve::MiniCurve(const Curve &curve, const QMarginsF &insets, QWidget *parent)
    : QWidget(parent)
    , m_curve(curve)
    , m_insets(insets)
    , m_sampler(new CurveSampler(this))
    , m_plot(new CurvePlot(this))
{
    connect(m_sampler, &CurveSampler::samplesChanged, this, &MiniCurve::updatePainter);
    // Built before sampling starts, so the plot has a painter from the outset.
    updatePainter();
    m_sampler->replace(m_curve);
}

void MiniCurve::setCurve(const Curve &curve)
{
    if (curve == m_curve)
        return;
    m_curve = curve;
    updatePainter();
    m_sampler->replace(m_curve);
}

const QList<Sample> &MiniCurve::samples() const
{
    return m_sampler->samples();
}

void MiniCurve::resizeEvent(QResizeEvent *)
{
    // The plot covers the whole widget; the insets are applied by the painter.
    m_plot->setGeometry(rect());
}

void MiniCurve::updatePainter()
{
    const QColor primary = CurvePainter::themeColor();
    m_plot->setPainter(
        CurvePainter(primary, m_curve, primary, m_insets, samples(), {.sparkline = true}));
}
