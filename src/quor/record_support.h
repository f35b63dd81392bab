/*
 * Supplies the generic equality, hashing and text conversion that generated record classes call
 * with their fields. Each template picks a branch at compile time by the field's shape: floating
 * point, OrderedMap, optional-like, pair-like, sized container, or a type with its own hash or
 * toString. Value records recurse into collections through valueEquals and hashOne. Plain records
 * compare fields with their own operator== and treat implicitly shared lists as equal only when
 * they share storage. Each hash is built to agree with its matching equality.
 */
#pragma once

#include "quor/ordered_map.h"
#include "quor/utc_time.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <bit>
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace quor {

// Number of values of an engine enumeration; each enumeration specialises it.
template<class E>
inline constexpr qint32 enumCount = 0;

// Equality, hashing and text forms shared by every engine record, so that each record class
// only lists its fields.
namespace record {

template<class T>
concept HasToString = requires(const T &v) {
    { v.toString() } -> std::convertible_to<QString>;
};

template<class T>
concept HasHash = requires(const T &v) {
    { v.hash() } -> std::convertible_to<size_t>;
};

// Detects OrderedMap, so that its branch is chosen before the generic container branch, which
// would compare maps by position.
template<class T>
inline constexpr bool isOrderedMap = false;
template<class K, class V>
inline constexpr bool isOrderedMap<OrderedMap<K, V>> = true;

// Mixes a value into a running seed. The shifts make the result depend on the order of the calls.
inline size_t combine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Value records: floating-point fields are equal when they have the same bits or compare equal
// (a NaN equals the same NaN, 0.0 equals -0.0); collections compare deeply.
template<class T>
bool valueEquals(const T &a, const T &b);

template<class T>
bool valueEqualsImpl(const T &a, const T &b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::bit_cast<std::conditional_t<sizeof(T) == 8, quint64, quint32>>(a)
                   == std::bit_cast<std::conditional_t<sizeof(T) == 8, quint64, quint32>>(b)
               || a == b;
    } else if constexpr (isOrderedMap<T>) {
        // Maps are equal with the same keys and equal values, whatever their order.
        if (a.size() != b.size())
            return false;
        // Looking each key up with find makes the result independent of insertion order, and the
        // size check before it rules out extra keys in b.
        for (const auto &[key, value] : a) {
            const auto *other = b.find(key);
            if (!other || !valueEquals(value, *other))
                return false;
        }
        return true;
    } else if constexpr (requires { a.has_value(); *a; }) {
        // An empty optional and a filled one differ, while two empty ones are equal without being
        // dereferenced.
        if (a.has_value() != b.has_value())
            return false;
        return !a.has_value() || valueEquals(*a, *b);
    } else if constexpr (requires { a.first; a.second; }) {
        return valueEquals(a.first, b.first) && valueEquals(a.second, b.second);
    } else if constexpr (requires { a.size(); a.cbegin(); }
                         && !std::is_same_v<T, QString>) {
        if (a.size() != b.size())
            return false;
        // Walks both containers in step, and the equal sizes checked above keep j within b.
        auto j = b.cbegin();
        for (auto i = a.cbegin(); i != a.cend(); ++i, ++j) {
            if (!valueEquals(*i, *j))
                return false;
        }
        return true;
    } else {
        return a == b;
    }
}

template<class T>
bool valueEquals(const T &a, const T &b)
{
    return valueEqualsImpl(a, b);
}

template<class T>
size_t hashOne(const T &value)
{
    if constexpr (std::is_floating_point_v<T>) {
        // Agrees with valueEquals: -0.0 and 0.0 hash alike, every NaN with the same bits alike.
        return value == 0 ? 0 : ::qHash(std::bit_cast<std::conditional_t<sizeof(T) == 8, quint64, quint32>>(value));
    } else if constexpr (isOrderedMap<T>) {
        // For example, entries a:1 and b:2 in either order add the same two terms.
        size_t sum = 31; // order-independent, as equality is
        for (const auto &[key, item] : value)
            sum += combine(hashOne(key), hashOne(item));
        return sum;
    } else if constexpr (requires { value.has_value(); *value; }) {
        // An empty optional hashes to 0, and a filled one is mixed with 1, so an empty optional
        // and one holding a value that hashes to 0 usually differ.
        return value ? combine(1, hashOne(*value)) : 0;
    } else if constexpr (requires { value.first; value.second; }) {
        return combine(hashOne(value.first), hashOne(value.second));
    } else if constexpr (requires { value.size(); value.cbegin(); }
                         && !std::is_same_v<T, QString>) {
        // Order matters here, to match the positional equality of containers.
        size_t seed = 17;
        for (const auto &item : value)
            seed = combine(seed, hashOne(item));
        return seed;
    } else if constexpr (HasHash<T>) {
        return value.hash();
    } else if constexpr (std::is_same_v<T, UtcTime>) {
        return ::qHash(value.time_since_epoch().count());
    } else if constexpr (std::is_enum_v<T>) {
        // An enumeration's own qHash is declared later, out of this qualified call's sight.
        return ::qHash(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return ::qHash(value);
    }
}

template<class... Fields>
size_t valueHash(const char *typeName, const Fields &...fields)
{
    // Seeding with the type name makes records of different types with equal fields hash
    // differently in most cases.
    size_t seed = ::qHash(QLatin1StringView(typeName));
    ((seed = combine(seed, hashOne(fields))), ...);
    return seed;
}

// Plain records: fields compare with their own equality (a NaN never equals anything), list
// fields by identity.
template<class T>
bool plainEquals(const T &a, const T &b)
{
    if constexpr (requires { a.isSharedWith(b); } && !std::is_same_v<T, QString>) {
        // Two lists match only when they share one data block and have the same length, so equal
        // contents held in separate copies compare unequal.
        return a.size() == b.size() && a.isSharedWith(b);
    } else {
        return a == b;
    }
}

template<class T>
size_t plainHashOne(const T &value)
{
    if constexpr (requires { value.isSharedWith(value); } && !std::is_same_v<T, QString>) {
        // Hashes the data pointer, to match the identity equality above.
        return ::qHash(static_cast<const void *>(value.constData()));
    } else {
        return hashOne(value);
    }
}

template<class... Fields>
size_t plainHash(const Fields &...fields)
{
    // Folds the field hashes together with XOR, starting from 0, so a record with no fields hashes
    // to 0.
    return (size_t{0} ^ ... ^ plainHashOne(fields));
}

QString doubleText(double value);
QString timeText(UtcTime value);

template<class T>
QString text(const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_floating_point_v<T>) {
        return doubleText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_enum_v<T>) {
        // An unqualified call, resolved by argument-dependent lookup in the enumeration's
        // namespace.
        return toString(value);
    } else if constexpr (std::is_same_v<T, UtcTime>) {
        return timeText(value);
    } else if constexpr (requires { value.has_value(); *value; }) {
        // An empty optional prints "null". For example, a pair of 1 and an empty optional prints
        // "(1, null)".
        return value ? text(*value) : QStringLiteral("null");
    } else if constexpr (requires { value.first; value.second; }) {
        return u'(' + text(value.first) + QStringLiteral(", ") + text(value.second) + u')';
    } else if constexpr (isOrderedMap<T>) {
        QStringList items;
        for (const auto &[key, item] : value)
            items.append(text(key) + QStringLiteral(": ") + text(item));
        // For example, a map from key "a" to 1.0 prints "{a: 1.0}", because strings are not
        // quoted.
        return u'{' + items.join(QStringLiteral(", ")) + u'}';
    } else if constexpr (HasToString<T>) {
        return value.toString();
    } else {
        // The fallback for iterable containers. For example, a list of 1 and 2 prints "[1, 2]".
        QStringList items;
        for (const auto &item : value)
            items.append(text(item));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
}

QString recordText(const char *typeName,
                   std::initializer_list<std::pair<const char *, QString>> fields);

} // namespace record
} // namespace quor
