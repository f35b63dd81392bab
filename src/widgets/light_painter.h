#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

// Draws a light image as a strip of glowing lights: each light a bright core with a soft halo
// falling off around it, over a faint wash of the whole row stretched along the strip.
class LightPainter final
{
public:
    LightPainter() = delete;

    static void paint(QPainter &painter, QSizeF size, const QImage &lightImage);
};
