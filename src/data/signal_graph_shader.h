#pragma once

#include "data/fragment_shader.h"

// The status area's scrolling graph: the newest values at the right edge, one texel per pixel
// column. Floats: 0 width, 1 height, 2 texels per series, 3 the series of the four bands on the
// fixed scale, 4 the series of the beat flags, 5 the number of series.
class SignalGraphShader final : public FragmentShader
{
protected:
    void draw(QImage &target) const override;
    bool scroll(QImage &picture, qint64 newTexels) const override;

private:
    // Writes every pixel of the columns from `first` up to, not including, `last`.
    void drawColumns(QImage &target, int first, int last) const;
};
