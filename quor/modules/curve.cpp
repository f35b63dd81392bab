/*
 * Reads keyframe curves, samples them and builds curves from filter parameters. CurveReader sorts
 * the keys once; each reading binary-searches the segment that holds x and applies the first key's
 * interpolation. curveFor turns low-, high- and band-pass parameters into a Shape, which is a
 * min..max range scaled by the product of cosine-eased edges. It then turns the Shape into keys at
 * 0, at 1 and at the edges' ends, so the curve can be edited and sampled like any other. The
 * value-taking functions at the end wrap these for the engine's interface.
 */
#include "modules/curve.h"

#include "engine_ops.h"
#include "runtime/errors.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

namespace quor::engine::transform {

namespace {

double cosineEase(double u)
{
    // Maps 0, 0.5 and 1 to themselves, with zero slope at both ends.
    return (1 - std::cos(std::numbers::pi * u)) / 2;
}

// The cubic Bezier in Bernstein form: u = 0 gives from, and u = 1 gives to.
double cubic(double from, double control1, double control2, double to, double u)
{
    const double v = 1 - u;
    return v * v * v * from + 3 * v * v * u * control1 + 3 * v * u * u * control2 + u * u * u * to;
}

std::vector<Key> orderedKeys(const Curve &curve)
{
    std::vector<Key> keys;
    keys.reserve(curve.field0.size());
    std::copy_if(curve.field0.begin(),
                 curve.field0.end(),
                 std::back_inserter(keys),
                 [](const Key &key) { return !std::isnan(key.t); });
    // Stable, so keys with equal t keep their input order; upper_bound then starts the segment at
    // the last of them.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.t < b.t; });
    return keys;
}

double evaluateOrdered(const std::vector<Key> &keys, double x)
{
    if (keys.empty())
        return 0;
    // Written as !(x > t) so that a NaN x also returns the first value.
    if (!(x > keys.front().t))
        return keys.front().value;
    if (x >= keys.back().t)
        return keys.back().value;
    // keys[i].t <= x < keys[i + 1].t, so the segment has a length.
    const auto next = std::upper_bound(keys.begin(), keys.end(), x, [](double at, const Key &key) {
        return at < key.t;
    });
    // Because front.t < x < back.t, upper_bound lands strictly after the first key and no later
    // than the last key, so both i and i + 1 are valid.
    const std::size_t i = std::size_t(next - keys.begin()) - 1;
    const Key &a = keys[i];
    const Key &b = keys[i + 1];
    // The clamp keeps rounding from pushing u outside 0..1.
    const double u = std::clamp((x - a.t) / (b.t - a.t), 0.0, 1.0);
    return std::visit(
        [&](const auto &interpolation) -> double {
            using I = std::decay_t<decltype(interpolation)>;
            if constexpr (std::is_same_v<I, Interpolation_Step>) {
                const double hold = std::isfinite(interpolation.field0)
                                        ? std::clamp(interpolation.field0, 0.0, 1.0)
                                        : 1.0;
                // With hold 0.3, u = 0.2 gives a and u = 0.3 gives b. The u <= 0 test keeps the
                // first value exactly at the first key even when hold is 0.
                return u <= 0 || u < hold ? a.value : b.value;
            } else if constexpr (std::is_same_v<I, Interpolation_Linear>) {
                return a.value + (b.value - a.value) * u;
            } else if constexpr (std::is_same_v<I, Interpolation_Cosine>) {
                return a.value + (b.value - a.value) * cosineEase(u);
            } else if constexpr (std::is_same_v<I, Interpolation_CatmullRom>) {
                // At either end of the key list, the missing neighbour repeats the segment's own
                // endpoint.
                const double p0 = i > 0 ? keys[i - 1].value : a.value;
                const double p3 = i + 2 < keys.size() ? keys[i + 2].value : b.value;
                const double p1 = a.value;
                const double p2 = b.value;
                return 0.5
                       * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u
                          + (3 * p1 - p0 - 3 * p2 + p3) * u * u * u);
            } else if constexpr (std::is_same_v<I, Interpolation_Bezier>) {
                // The second control value is the end value itself.
                return cubic(a.value, interpolation.field0, b.value, b.value, u);
            } else {
                return cubic(a.value, interpolation.field0, interpolation.field1, b.value, u);
            }
        },
        a.interpolation);
}

double unit(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// A change of level from 1 to 0 (falling) or 0 to 1 across [start, end].
struct Edge
{
    double start;
    double end;
    bool falling;

    static Edge around(double frequency, double width, bool falling)
    {
        const double f = unit(frequency);
        const double w = unit(width);
        // Frequency 0.6 with width 0.1 gives [0.55, 0.65]. Near 0 or 1 the ends can fall outside
        // 0..1, and keysOf clamps them there.
        return {f - w / 2, f + w / 2, falling};
    }

    double level(double x) const
    {
        double fallen;
        // A zero or inverted width makes a jump at start, and x equal to start already counts as
        // fallen.
        if (end <= start)
            fallen = x < start ? 0 : 1;
        else if (x <= start)
            fallen = 0;
        else if (x >= end)
            fallen = 1;
        else
            fallen = cosineEase((x - start) / (end - start));
        return falling ? 1 - fallen : fallen;
    }
};

struct Shape
{
    double min;
    double max;
    std::vector<Edge> edges;

    double at(double x) const
    {
        double level = 1;
        // Edges multiply: in band pass, the rising edge at A times the falling edge at B leaves
        // the full level only between them.
        for (const Edge &edge : edges)
            level *= edge.level(x);
        // A level of 0.5 with min 0.2 and max 1 gives 0.6.
        return min + (max - min) * level;
    }
};

Shape shapeOf(const CurveParameters &parameters)
{
    return std::visit(
        [](const auto &p) -> Shape {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, CurveParameters_LowPass>)
                return {unit(p.min), unit(p.max), {Edge::around(p.frequency, p.width, true)}};
            else if constexpr (std::is_same_v<P, CurveParameters_HighPass>)
                return {unit(p.min), unit(p.max), {Edge::around(p.frequency, p.width, false)}};
            else if constexpr (std::is_same_v<P, CurveParameters_BandPass>)
                return {unit(p.min),
                        unit(p.max),
                        {Edge::around(p.frequencyA, p.widthA, false),
                         Edge::around(p.frequencyB, p.widthB, true)}};
            else
                return {0, 1, {}};
        },
        parameters);
}

// Keys at 0, 1 and every edge's ends. A segment inside an edge eases along it; every other
// segment is level and holds its value up to the next key, which also makes a zero-width edge
// a clean jump.
Curve keysOf(const Shape &shape)
{
    std::vector<double> points{0.0, 1.0};
    for (const Edge &edge : shape.edges) {
        points.push_back(std::clamp(edge.start, 0.0, 1.0));
        points.push_back(std::clamp(edge.end, 0.0, 1.0));
    }
    std::sort(points.begin(), points.end());
    // Removes duplicate points, such as an edge end clamped onto 0 or 1, which would otherwise
    // make zero-length segments.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Curve curve;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Interpolation interpolation = Interpolation_Linear{};
        if (i + 1 < points.size()) {
            // Every edge end is itself a point, so no edge boundary lies strictly inside a
            // segment, and testing the midpoint decides for the whole segment.
            const double middle = (points[i] + points[i + 1]) / 2;
            const bool easing = std::any_of(shape.edges.begin(),
                                            shape.edges.end(),
                                            [middle](const Edge &edge) {
                                                return edge.start < middle && middle < edge.end;
                                            });
            interpolation = easing ? Interpolation(Interpolation_Cosine{})
                                   : Interpolation(Interpolation_Step{1.0});
        }
        // The last key's interpolation is never used, because the curve holds the last value to
        // the right of it.
        curve.field0.push_back({points[i], shape.at(points[i]), interpolation});
    }
    return curve;
}

} // namespace

CurveReader::CurveReader(const Curve &curve)
    : m_keys(orderedKeys(curve))
{}

double CurveReader::at(double x) const
{
    return evaluateOrdered(m_keys, x);
}

std::vector<Sample> sample(const Curve &curve, double start, double end, std::uint32_t count)
{
    const CurveReader reader(curve);
    // A count of 0 gives no samples, and a count of 1 gives only start.
    const std::uint32_t n = std::min(count, maxSamples);
    std::vector<Sample> samples;
    samples.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The last point is `end` itself, not a sum that rounding may leave short of it.
        const double x = n == 1       ? start
                         : i + 1 == n ? end
                                      : start + (end - start) * (double(i) / double(n - 1));
        samples.push_back({x, reader.at(x)});
    }
    return samples;
}

Curve curveFor(const CurveParameters &parameters)
{
    if (std::holds_alternative<CurveParameters_Custom>(parameters))
        return {{{0, 0, Interpolation_Linear{}}, {1, 1, Interpolation_Linear{}}}};
    return keysOf(shapeOf(parameters));
}

Curve curveFromParameters(CurveParameters parameters)
{
    return curveFor(parameters);
}

std::vector<Sample> curveInterpolate(Curve that, double start, double end, std::uint32_t count)
{
    return sample(that, start, end, count);
}

CurveType curveParametersCurveType(CurveParameters that)
{
    return std::visit(
        [](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, CurveParameters_LowPass>)
                return CurveType::lowPass;
            else if constexpr (std::is_same_v<P, CurveParameters_HighPass>)
                return CurveType::highPass;
            else if constexpr (std::is_same_v<P, CurveParameters_BandPass>)
                return CurveType::bandPass;
            else
                return CurveType::custom;
        },
        that);
}

CurveParameters curveParametersFromType(CurveType curveType)
{
    // The shapes that the curve-type chooser previews.
    switch (curveType) {
    case CurveType::lowPass:
        return CurveParameters_LowPass{0.6, 0.1, 0, 1};
    case CurveType::highPass:
        return CurveParameters_HighPass{0.4, 0.1, 0, 1};
    case CurveType::bandPass:
        return CurveParameters_BandPass{0.3, 0.1, 0.7, 0.1, 0, 1};
    case CurveType::custom:
        return CurveParameters_Custom{};
    }
    // Reached only for a value outside the enumerators, such as an integer cast to CurveType.
    throw OperationError("no curve type has the index "
                         + std::to_string(static_cast<std::int32_t>(curveType)));
}

} // namespace quor::engine::transform
