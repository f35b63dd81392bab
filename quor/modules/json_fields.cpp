/*
 * Reads typed members from a JSON object and names the failing member by its dotted path. A
 * missing or mistyped member throws OperationError with messages such as "scene.name is not a
 * text". The optional readers treat an absent or null member as none, but still throw for one of
 * the wrong type. object() returns a nested reader whose path extends the parent's.
 */
#include "modules/json_fields.h"

#include "runtime/errors.h"

namespace quor::engine {

JsonFields::JsonFields(const QJsonValue &value, QString path)
    : m_object(value.toObject())
    , m_path(std::move(path))
{
    // m_object is set even for a non-object, as an empty object, before the throw. An empty path
    // is the top level, reported as "the document".
    if (!value.isObject())
        fail(m_path.isEmpty() ? QStringLiteral("the document") : m_path,
             QStringLiteral("is not an object"));
}

QString JsonFields::text(const QString &key) const
{
    const QJsonValue member = value(key);
    if (!member.isString())
        fail(place(key), QStringLiteral("is not a text"));
    return member.toString();
}

std::optional<QString> JsonFields::optionalText(const QString &key) const
{
    const QJsonValue member = m_object.value(key);
    // Null counts as absent only here, in the optional readers; text() itself rejects null as "is
    // not a text".
    if (member.isUndefined() || member.isNull())
        return std::nullopt;
    return text(key);
}

double JsonFields::number(const QString &key) const
{
    const QJsonValue member = value(key);
    if (!member.isDouble())
        fail(place(key), QStringLiteral("is not a number"));
    return member.toDouble();
}

std::optional<double> JsonFields::optionalNumber(const QString &key) const
{
    const QJsonValue member = m_object.value(key);
    if (member.isUndefined() || member.isNull())
        return std::nullopt;
    return number(key);
}

qint64 JsonFields::integer(const QString &key) const
{
    // value() throws first for a missing member, so this check sees only present ones.
    const std::optional<qint64> number = wholeNumber(value(key));
    if (!number)
        fail(place(key), QStringLiteral("is not a whole number"));
    return *number;
}

std::optional<qint64> JsonFields::optionalInteger(const QString &key) const
{
    const QJsonValue member = m_object.value(key);
    if (member.isUndefined() || member.isNull())
        return std::nullopt;
    return integer(key);
}

bool JsonFields::boolean(const QString &key) const
{
    const QJsonValue member = value(key);
    if (!member.isBool())
        fail(place(key), QStringLiteral("is not true or false"));
    return member.toBool();
}

JsonFields JsonFields::object(const QString &key) const
{
    // The nested reader's constructor throws if the member is present but is not an object.
    return JsonFields(value(key), place(key));
}

QJsonArray JsonFields::array(const QString &key) const
{
    const QJsonValue member = value(key);
    if (!member.isArray())
        fail(place(key), QStringLiteral("is not a list"));
    return member.toArray();
}

QString JsonFields::place(const QString &key) const
{
    // For example, key "name" under path "scene" gives "scene.name"; at the top level it is just
    // "name".
    return m_path.isEmpty() ? key : m_path + u'.' + key;
}

QString JsonFields::place(const QString &arrayPlace, qsizetype index)
{
    // For example, ("layers", 2) gives "layers[2]"; paths for array elements are built by callers
    // that read arrays.
    return QStringLiteral("%1[%2]").arg(arrayPlace).arg(index);
}

void JsonFields::fail(const QString &place, const QString &problem)
{
    throw OperationError((place + u' ' + problem).toStdString());
}

QJsonValue JsonFields::value(const QString &key) const
{
    const QJsonValue member = m_object.value(key);
    if (member.isUndefined())
        fail(place(key), QStringLiteral("is missing"));
    return member;
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // toInteger() answers with its fallback for a fraction or a number beyond 64 bits, so only a
    // whole number gives the same answer for two fallbacks. Integers are kept exactly, also
    // beyond 2^53 and at both ends of the 64-bit range, which a double cannot hold.
    const qint64 number = value.toInteger(0);
    // A string member gives no number even when the string looks like one, because only a JSON
    // number passes isDouble().
    if (!value.isDouble() || number != value.toInteger(1))
        return std::nullopt;
    return number;
}

} // namespace quor::engine
