/*
 * Keeps the painter's output in two pixmaps, the grid alone and the grid with the curve over it,
 * so a paint event only copies the finished drawing. setPainter decides how much to throw away:
 * nothing when the painter needs no repaint, everything when the grid differs, otherwise only the
 * union of the old and new curve rectangles. redrawCurve restores that area from the grid and
 * draws the curve again. A resize drops both pixmaps, so the next paint rebuilds them at the new
 * size.
 */
#include "widgets/curve_plot.h"

#include <QPainter>

CurvePlot::CurvePlot(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CurvePlot::setPainter(const CurvePainter &painter)
{
    // Even when no repaint is needed, the new painter is kept, so later comparisons start from it.
    if (m_painter && !painter.shouldRepaint(*m_painter)) {
        m_painter = painter;
        return;
    }
    const bool sameGrid = m_painter && painter.hasSameGrid(*m_painter);
    const QRect oldCurve = m_painter ? m_painter->curveRect(size()) : QRect();
    m_painter = painter;
    if (!sameGrid || m_drawn.isNull()) {
        m_drawn = QPixmap();
        m_grid = QPixmap();
        m_staleCurve = QRect();
        update();
        return;
    }
    const QRect changed = oldCurve | painter.curveRect(size());
    m_staleCurve |= changed;
    update(changed);
}

void CurvePlot::resizeEvent(QResizeEvent *)
{
    m_drawn = QPixmap();
    m_grid = QPixmap();
    m_staleCurve = QRect();
}

void CurvePlot::paintEvent(QPaintEvent *)
{
    if (!m_painter || size().isEmpty())
        return;
    if (m_drawn.isNull())
        drawAll();
    else if (!m_staleCurve.isEmpty())
        redrawCurve();
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void CurvePlot::drawAll()
{
    const qreal ratio = devicePixelRatioF();
    m_grid = QPixmap(size() * ratio);
    m_grid.setDevicePixelRatio(ratio);
    m_grid.fill(Qt::transparent);
    {
        QPainter grid(&m_grid);
        m_painter->paintGrid(grid, size());
    }
    m_drawn = m_grid.copy();
    m_drawn.setDevicePixelRatio(ratio);
    QPainter drawing(&m_drawn);
    m_painter->paintCurve(drawing, size());
    m_staleCurve = QRect();
}

void CurvePlot::redrawCurve()
{
    QPainter drawing(&m_drawn);
    drawing.setClipRect(m_staleCurve);
    // Source mode copies the grid's transparent pixels too, so the old curve inside the clip is
    // erased rather than blended over.
    drawing.setCompositionMode(QPainter::CompositionMode_Source);
    drawing.drawPixmap(0, 0, m_grid);
    drawing.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->paintCurve(drawing, size());
    m_staleCurve = QRect();
}
