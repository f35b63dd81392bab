#include "widgets/curve_plot.h"

#include <QPainter>

CurvePlot::CurvePlot(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CurvePlot::setPainter(const CurvePainter &painter)
{
    const bool changed = !m_painter || painter.shouldRepaint(*m_painter);
    m_painter = painter;
    if (changed)
        update();
}

void CurvePlot::paintEvent(QPaintEvent *)
{
    if (!m_painter)
        return;
    QPainter painter(this);
    m_painter->paint(painter, size());
}
