/*
 * Draws one EQ band of one series as a translucent white area under a thin white line, across the
 * full width of the target image.
 */
#include "data/eq_graph_shader.h"

#include <QPainter>
#include <QPainterPath>

void EqGraphShader::draw(QImage &target) const
{
    const int width = target.width();
    const int height = target.height();
    const int band = qBound(0, int(getFloat(3)), 3);
    const int series = int(getFloat(4));
    const int texels = texelsPerSeries();

    QPainterPath line;
    for (int column = 0; column < width; ++column) {
        // Each column reads a scaled texel: with 64 texels per series and a width of 256, column
        // 128 reads texel 32. A level of 1 lands at the top row and 0 at the bottom.
        const double level = texel(series, column * texels / width, band);
        const QPointF point(column + 0.5, height * (1 - level));
        if (column == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    // The area closes the line down to the bottom corners, so the fill covers everything below the
    // curve.
    QPainterPath area = line;
    area.lineTo(width, height);
    area.lineTo(0, height);
    area.closeSubpath();

    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, QColor(255, 255, 255, 40));
    painter.strokePath(line, QPen(QColor(255, 255, 255, 90), 1));
}
