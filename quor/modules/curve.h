#pragma once

#include "engine_types.h"

#include <cstdint>
#include <vector>

namespace quor::engine::transform {

// A curve read at single points, its keys put in order once.
//
// The curve is read at x thus. Keys are taken in order of t (keys whose t is NaN are ignored); left
// of the first key the curve holds the first value, right of the last the last value. Between two
// keys the first one's interpolation decides, with u the position between them from 0 to 1:
// - step(p) holds the first value for the fraction p of the segment (1 when p is not finite), then
//   takes the second;
// - linear, cosine: a straight line, an S-shaped ease;
// - catmullRom: the spline through the neighbouring keys' values;
// - bezier(c) and strokeBezier(c1, c2): the cubic from the first value to the second with the
//   control values c and the second value, or c1 and c2.
// An empty curve is 0 everywhere.
class CurveReader final
{
public:
    explicit CurveReader(const Curve &curve);

    double at(double x) const;

private:
    std::vector<Key> m_keys;
};

// The samples of a curve: `count` points at equal steps from `start` to `end`, both included, and
// at most maxSamples of them, since the count comes from outside and must not decide how much
// memory the engine takes.
inline constexpr std::uint32_t maxSamples = 10'000;
std::vector<Sample> sample(const Curve &curve, double start, double end, std::uint32_t count);

// The curve that filter parameters describe, with every parameter clamped into 0..1: low pass
// holds `max` below the cut-off and falls to `min` across `width` around `frequency` (an S-shaped
// fall, or a jump when the width is 0); high pass rises from `min` to `max` the same way; band pass
// rises at A and falls at B. Custom parameters give the straight line from (0, 0) to (1, 1).
Curve curveFor(const CurveParameters &parameters);

} // namespace quor::engine::transform
