#pragma once

#include "quor/errors.h"
#include "quor/record_support.h"
#include "quor/utc_time.h"
#include "quor/wire_value.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

// Decoders of the primitive reply payloads and the shapes every generated decoder builds on.
namespace quor {

QString pco_decode_String(const WireValue &raw);
bool pco_decode_bool(const WireValue &raw);
void pco_decode_unit(const WireValue &raw);
quint8 pco_decode_u_8(const WireValue &raw);
quint16 pco_decode_u_16(const WireValue &raw);
quint32 pco_decode_u_32(const WireValue &raw);
qint32 pco_decode_i_32(const WireValue &raw);
qint64 pco_decode_i_64(const WireValue &raw);
quint64 pco_decode_u_64(const WireValue &raw);
quint64 pco_decode_usize(const WireValue &raw);
double pco_decode_f_32(const WireValue &raw);
double pco_decode_f_64(const WireValue &raw);
UtcTime pco_decode_Chrono_Utc(const WireValue &raw);

// The error payload of an operation whose error type is EngineException.
std::exception_ptr decodeEngineExceptionError(const WireValue &raw);

const WireValue::List &asList(const WireValue &raw);
// The items of a record payload, which must have exactly `fieldCount` of them.
const WireValue::List &recordItems(const WireValue &raw, qsizetype fieldCount);
// The two items of a pair payload.
const WireValue::List &pairItems(const WireValue &raw);
const WireValue::List &unionItems(const WireValue &raw);
qint64 unionTag(const WireValue::List &items);
const WireValue &unionField(const WireValue::List &items, qsizetype index);
DecodeError unreachable();
DecodeError typeError(const WireValue &raw, const char *expected);
DecodeError rangeError(qint64 index, qint64 count);

template<class T>
std::optional<T> decodeOptional(const WireValue &raw, T (*decode)(const WireValue &))
{
    if (raw.isNull())
        return std::nullopt;
    return decode(raw);
}

template<class T>
QList<T> decodeList(const WireValue &raw, T (*decode)(const WireValue &))
{
    const auto &items = asList(raw);
    QList<T> result;
    result.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        result.append(decode(item));
    return result;
}

// Numeric lists usually arrive as typed data; a plain list of numbers is read item by item.
template<class T>
QList<T> decodeTypedList(const WireValue &raw, T (*decode)(const WireValue &))
{
    if (const auto *typed = std::get_if<TypedList>(&raw.storage())) {
        return std::visit(
            [&raw](const auto &values) -> QList<T> {
                using V = typename std::decay_t<decltype(values)>::value_type;
                // Converting a NaN or an out-of-range float to an integer is undefined.
                if constexpr (std::is_integral_v<T> && std::is_floating_point_v<V>) {
                    throw typeError(raw, "List<int>");
                } else {
                    QList<T> result;
                    result.reserve(qsizetype(values.size()));
                    for (const auto &v : values)
                        result.append(static_cast<T>(v));
                    return result;
                }
            },
            *typed);
    }
    return decodeList(raw, decode);
}

template<class E>
E decodeEnum(const WireValue &raw)
{
    const qint64 index = pco_decode_i_64(raw);
    if (index < 0 || index >= enumCount<E>)
        throw rangeError(index, enumCount<E>);
    return static_cast<E>(index);
}

// Engine allocators return null only when the engine is out of memory.
template<class T>
T *checkedAllocation(T *storage, const char *what)
{
    if (!storage)
        throw BridgeCallError(QStringLiteral("The engine could not allocate ") + QLatin1StringView(what));
    return storage;
}

qint32 wireLength(qsizetype size);

} // namespace quor
