#pragma once

#include "quor/api/fixture_preview.h"

#include <QByteArray>
#include <QImage>

// The picture of one preview frame: n texels wide and `rows` high, 8-bit RGBA, all zero but
// the middle row, which holds light i as texel i (alpha 255).
namespace LightImage {

inline constexpr int rows = 10;
inline constexpr int lightRow = 5;

// Writes the frame's lights into `pixels`, which is kept while the next frame has the same
// size so that only the light row is ever written; a frame of another size gets a fresh,
// zero-filled buffer.
void write(QByteArray &pixels, const LightData &frame);

// The image over `pixels` (which must outlive it) for `lightCount` lights.
QImage view(const QByteArray &pixels, int lightCount);

} // namespace LightImage
