/*
 * Turns WireValue payloads from the engine into C++ values, and throws DecodeError with a
 * descriptive message when a payload has the wrong kind or size. The scalar decoders read the
 * variant held in storage(). The integer decoders share integerOf, and those with narrower targets
 * check the range. The list helpers check the shape of records, pairs and tagged unions, whose
 * first item is the tag, before generated decoders index into them. wireLength guards list lengths
 * on their way to the engine.
 */
#include "quor/primitive_codec.h"

#include <cmath>
#include <limits>

namespace quor {

namespace {

qint64 integerOf(const WireValue &raw)
{
    if (const auto *v = std::get_if<qint64>(&raw.storage()))
        return *v;
    throw typeError(raw, "int");
}

template<class T>
T checkedInteger(const WireValue &raw)
{
    const qint64 v = integerOf(raw);
    // Both bounds are widened to qint64. For example, 300 for quint8 exceeds 255 and throws
    // "integer 300 out of range", while -1 fails the minimum of zero.
    if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
        throw DecodeError(QStringLiteral("integer %1 out of range").arg(v));
    return static_cast<T>(v);
}

} // namespace

DecodeError typeError(const WireValue &raw, const char *expected)
{
    return DecodeError(QStringLiteral("type '%1' is not a subtype of type '%2'")
                           .arg(QLatin1StringView(raw.kindName()), QLatin1StringView(expected)));
}

DecodeError rangeError(qint64 index, qint64 count)
{
    // The upper bound is count minus one, so an empty list gives the range 0..-1.
    return DecodeError(
        QStringLiteral("RangeError (index): Invalid value: Not in inclusive range 0..%1: %2")
            .arg(count - 1)
            .arg(index));
}

DecodeError unreachable()
{
    return DecodeError(QStringLiteral("unreachable"));
}

QString pco_decode_String(const WireValue &raw)
{
    if (const auto *v = std::get_if<QString>(&raw.storage()))
        return *v;
    throw typeError(raw, "String");
}

bool pco_decode_bool(const WireValue &raw)
{
    if (const auto *v = std::get_if<bool>(&raw.storage()))
        return *v;
    throw typeError(raw, "bool");
}

void pco_decode_unit(const WireValue &) {}

quint8 pco_decode_u_8(const WireValue &raw)
{
    return checkedInteger<quint8>(raw);
}

quint16 pco_decode_u_16(const WireValue &raw)
{
    return checkedInteger<quint16>(raw);
}

quint32 pco_decode_u_32(const WireValue &raw)
{
    return checkedInteger<quint32>(raw);
}

qint32 pco_decode_i_32(const WireValue &raw)
{
    return checkedInteger<qint32>(raw);
}

qint64 pco_decode_i_64(const WireValue &raw)
{
    // There is no range check, because every qint64 value is valid.
    return integerOf(raw);
}

quint64 pco_decode_u_64(const WireValue &raw)
{
    // The engine sends the same 64 bits as a signed integer.
    return static_cast<quint64>(integerOf(raw));
}

quint64 pco_decode_usize(const WireValue &raw)
{
    // Uses the same bit reinterpretation as u_64, so -1 reads as 18446744073709551615.
    return static_cast<quint64>(integerOf(raw));
}

double pco_decode_f_64(const WireValue &raw)
{
    if (const auto *v = std::get_if<double>(&raw.storage()))
        return *v;
    // An integral value may arrive as an integer.
    if (const auto *v = std::get_if<qint64>(&raw.storage()))
        return double(*v);
    throw typeError(raw, "double");
}

double pco_decode_f_32(const WireValue &raw)
{
    // f_32 values come back at double precision, and nothing narrows them to float.
    return pco_decode_f_64(raw);
}

UtcTime pco_decode_Chrono_Utc(const WireValue &raw)
{
    // The integer counts microseconds since the epoch.
    return UtcTime(std::chrono::microseconds(integerOf(raw)));
}

std::exception_ptr decodeEngineExceptionError(const WireValue &raw)
{
    return std::make_exception_ptr(EngineException(pco_decode_String(raw)));
}

const WireValue::List &asList(const WireValue &raw)
{
    if (const auto *v = std::get_if<WireValue::List>(&raw.storage()))
        return *v;
    throw typeError(raw, "List<dynamic>");
}

const WireValue::List &recordItems(const WireValue &raw, qsizetype fieldCount)
{
    const auto &items = asList(raw);
    if (qsizetype(items.size()) != fieldCount) {
        throw DecodeError(QStringLiteral("unexpected arr length: expect %1 but see %2")
                              .arg(fieldCount)
                              .arg(items.size()));
    }
    return items;
}

const WireValue::List &pairItems(const WireValue &raw)
{
    const auto &items = asList(raw);
    if (items.size() != 2)
        throw DecodeError(QStringLiteral("Expected 2 elements, got %1").arg(items.size()));
    return items;
}

const WireValue::List &unionItems(const WireValue &raw)
{
    const auto &items = asList(raw);
    // An empty union has no tag, which is reported as index 0 out of a count of 0.
    if (items.empty())
        throw rangeError(0, 0);
    return items;
}

qint64 unionTag(const WireValue::List &items)
{
    return integerOf(items.front());
}

const WireValue &unionField(const WireValue::List &items, qsizetype index)
{
    // For example, index 2 of a two-item list throws "Not in inclusive range 0..1: 2".
    if (index >= qsizetype(items.size()))
        throw rangeError(index, qsizetype(items.size()));
    return items[size_t(index)];
}

qint32 wireLength(qsizetype size)
{
    // Lengths travel to the engine as qint32, so a list of more than 2147483647 elements is
    // refused with BridgeCallError instead of being truncated.
    if (size > std::numeric_limits<qint32>::max())
        throw BridgeCallError(QStringLiteral("list of %1 elements is too long for the engine").arg(size));
    return qint32(size);
}

} // namespace quor
