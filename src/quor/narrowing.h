#pragma once

#include <algorithm>
#include <concepts>
#include <limits>
#include <utility>

namespace quor {

// The low bits of an integer, as a narrower wire field keeps them (a colour channel of 300
// travels as 44).
template<std::integral To, std::integral From>
constexpr To narrowBits(From value)
{
    return static_cast<To>(value);
}

// The representable value nearest to an integer, for fields where wrapping would turn a typed
// bound into its opposite.
template<std::integral To, std::integral From>
constexpr To narrowClamped(From value)
{
    if (std::cmp_less(value, std::numeric_limits<To>::min()))
        return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// The same for a floating-point number: a value beyond the narrower type's range, infinities
// included, becomes its largest finite value, which the engine can store; NaN stays NaN.
template<std::floating_point To, std::floating_point From>
constexpr To narrowClamped(From value)
{
    if (value > From(std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    if (value < From(std::numeric_limits<To>::lowest()))
        return std::numeric_limits<To>::lowest();
    return static_cast<To>(value);
}

} // namespace quor
