#pragma once

#include "quor/api/transform.h"

#include <QPointF>
#include <QString>

#include <optional>

class QWidget;

// Conversions between the engine's samples, keys and plot points, copies of curves, and the
// labels of the curve types.

namespace SampleConversion {

// The point (x, y).
QPointF toOffset(const Sample &sample);
// A key at (x, y) that eases towards the next key: a bezier interpolation whose control value is
// y, as the curve editor makes its keys.
Key toKey(const Sample &sample);

} // namespace SampleConversion

namespace KeyExtras {

struct Changes
{
    std::optional<double> t = std::nullopt;
    std::optional<double> value = std::nullopt;
    std::optional<Interpolation> interpolation = std::nullopt;
};

// The point (t, value).
QPointF toOffset(const Key &key);
// The key with the given fields replaced.
Key copyWith(const Key &key, const Changes &changes = {});

} // namespace KeyExtras

namespace CurveExtras {

// A curve with a key list of its own holding a copy of every key; interpolations are immutable
// and shared.
Curve deepCopy(const Curve &curve);

} // namespace CurveExtras

namespace CurveTypeToString {

// The curve type's label in French when the context's message set is the French one, else in
// English.
QString toLocalizedString(CurveType type, const QWidget *context = nullptr);

} // namespace CurveTypeToString
