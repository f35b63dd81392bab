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
    if (changed) {
        m_drawn = QPixmap();
        update();
    }
}

void CurvePlot::resizeEvent(QResizeEvent *)
{
    m_drawn = QPixmap();
}

void CurvePlot::paintEvent(QPaintEvent *)
{
    if (!m_painter || size().isEmpty())
        return;
    if (m_drawn.isNull()) {
        const qreal ratio = devicePixelRatioF();
        m_drawn = QPixmap(size() * ratio);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter drawing(&m_drawn);
        m_painter->paint(drawing, size());
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}
