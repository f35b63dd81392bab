#pragma once

#include "data/fragment_shader.h"

// The EQ history behind the curve and filter editors: one band of one series across the whole
// width, oldest at the left. Floats: 0 width, 1 height, 2 texels per series, 3 the band (0 to
// 3), 4 the series, 5 the number of series.
class EqGraphShader final : public FragmentShader
{
protected:
    void draw(QImage &target) const override;
};
