#pragma once

#include "widgets/curve_painter.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// Shows a CurvePainter over its whole area, repainting only when a new painter differs from the
// one it shows. The drawing is kept, so that the EQ history repainting beneath it many times a
// second does not draw the curve again; the grid and labels are kept apart from it, so that a
// change of the curve alone redraws and repaints only the area the old and the new curve cover.
class CurvePlot final : public QWidget
{
    Q_OBJECT

public:
    explicit CurvePlot(QWidget *parent = nullptr);

    void setPainter(const CurvePainter &painter);
    const std::optional<CurvePainter> &painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawAll();
    void redrawCurve();

    std::optional<CurvePainter> m_painter;
    QPixmap m_grid;
    QPixmap m_drawn;
    // Where the drawing no longer shows the painter: the old curve's and the new one's area.
    QRect m_staleCurve;
};
