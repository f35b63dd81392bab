/*
 * Converts effects and their parameters to and from JSON objects, and uses those objects for
 * effect files and for compact JSON text. Runtimes and parameter kinds are written by name and
 * read back by looking the name up in a fixed table, where the position is the enum value or
 * variant index. Readers go field by field through JsonFields and throw on the first bad field.
 * The place they report is the caller's place plus the key or list index, so a failure inside a
 * palette names the exact colour.
 */
#include "modules/effect_codec.h"

#include "engine_ops.h"
#include "modules/document_file.h"
#include "modules/effect_color.h"
#include "modules/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace quor::engine::effect {

namespace {

const DocumentFileKind fileKind{QStringLiteral("kveffect"),
                                1,
                                QStringLiteral("effect"),
                                QStringLiteral("an effect file"),
                                QStringLiteral("effect file")};

// The order must follow EffectRuntime's values. effectJson indexes this table with the enum value
// and effectFromJson casts the found position back, so "wgsl" reads as value 0 and "javascript" as
// 1.
constexpr std::array runtimeNames = {"wgsl", "javascript"};
// The order must follow the alternatives of the EffectParameter variant. parameterToJson indexes
// this table with index(), and parameterFromJson switches on the position, from 0 for colour to 4
// for boolean.
constexpr std::array parameterKinds = {"color", "palette", "float", "integer", "boolean"};

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// A linear search that gives the position of the exact match; for example, "float" in
// parameterKinds gives 2. With no match, JsonFields::fail reports the error at place instead of
// returning, so a caller never receives an out-of-range position.
template<std::size_t N>
std::size_t indexOfName(const std::array<const char *, N> &names,
                        const QString &name,
                        const QString &place,
                        const char *what)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1StringView(names[i]))
            return i;
    }
    JsonFields::fail(place, QStringLiteral("is not %1").arg(QLatin1StringView(what)));
}

QJsonObject parameterToJson(const EffectParameter &parameter)
{
    // The "type" key carries the kind's name. The remaining keys depend on the kind, and every
    // kind writes "name".
    QJsonObject json{
        {QStringLiteral("type"), QLatin1StringView(parameterKinds[parameter.index()])}};
    std::visit(
        [&json](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            json.insert(QStringLiteral("name"), qt(p.name));
            if constexpr (std::is_same_v<P, EffectParameter_Color>) {
                json.insert(QStringLiteral("value"), effect_color::colorJson(p.value));
            } else if constexpr (std::is_same_v<P, EffectParameter_Palette>) {
                QJsonArray colors;
                for (const EffectColor &color : p.colors)
                    colors.append(effect_color::colorJson(color));
                json.insert(QStringLiteral("colors"), colors);
            } else if constexpr (std::is_same_v<P, EffectParameter_Boolean>) {
                json.insert(QStringLiteral("value"), p.value);
            } else if constexpr (std::is_same_v<P, EffectParameter_Float>) {
                json.insert(QStringLiteral("value"), p.value);
                json.insert(QStringLiteral("min"), p.min);
                json.insert(QStringLiteral("max"), p.max);
            } else {
                // Integer parameters are written as qint64 numbers, while float ones are written
                // as doubles.
                json.insert(QStringLiteral("value"), qint64(p.value));
                json.insert(QStringLiteral("min"), qint64(p.min));
                json.insert(QStringLiteral("max"), qint64(p.max));
            }
        },
        parameter);
    return json;
}

EffectParameter parameterFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString typeKey = QStringLiteral("type");
    const QString name = fields.text(QStringLiteral("name"));
    const QString valueKey = QStringLiteral("value");
    // The name is read before the type, so a missing name is reported even when the type is also
    // wrong. The type's position then decides which other fields are read.
    switch (indexOfName(
        parameterKinds, fields.text(typeKey), fields.place(typeKey), "a parameter type")) {
    case 0:
        return EffectParameter_Color{
            name.toStdString(),
            effect_color::colorFromJson(fields.value(valueKey), fields.place(valueKey))};
    case 1: {
        const QString colorsPlace = fields.place(QStringLiteral("colors"));
        const QJsonArray items = fields.array(QStringLiteral("colors"));
        std::vector<EffectColor> colors;
        // Each colour is reported at the colours list's place plus its index; for example, the
        // third colour is reported at index 2.
        for (qsizetype i = 0; i < items.size(); ++i)
            colors.push_back(
                effect_color::colorFromJson(items.at(i), JsonFields::place(colorsPlace, i)));
        return EffectParameter_Palette{name.toStdString(), std::move(colors)};
    }
    case 2:
        return EffectParameter_Float{name.toStdString(),
                                     fields.number(valueKey),
                                     fields.number(QStringLiteral("min")),
                                     fields.number(QStringLiteral("max"))};
    case 3:
        return EffectParameter_Integer{name.toStdString(),
                                       fields.integer(valueKey),
                                       fields.integer(QStringLiteral("min")),
                                       fields.integer(QStringLiteral("max"))};
    // Position 4, the last kind, is boolean. indexOfName returns at most 4 for this five-name
    // table.
    default:
        return EffectParameter_Boolean{name.toStdString(), fields.boolean(valueKey)};
    }
}

} // namespace

QJsonObject effectJson(const Effect &effect)
{
    QJsonArray parameters;
    for (const EffectParameter &parameter : effect.parameters)
        parameters.append(parameterToJson(parameter));
    // The key order in this literal does not affect the output, because QJsonObject keeps its keys
    // sorted.
    QJsonObject json{{QStringLiteral("id"), qt(effect.id)},
                     {QStringLiteral("name"), qt(effect.name)},
                     {QStringLiteral("runtime"),
                      QLatin1StringView(runtimeNames.at(std::size_t(effect.runtime)))},
                     {QStringLiteral("source"), qt(effect.source)},
                     {QStringLiteral("parameters"), parameters}};
    // embeddedFrom is written only for embedded copies, so library effects carry no such key. The
    // reader treats the key as optional to match.
    if (effect.embeddedFrom)
        json.insert(QStringLiteral("embeddedFrom"), qt(*effect.embeddedFrom));
    return json;
}

Effect effectFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString runtimeKey = QStringLiteral("runtime");
    // Braced initialisers are evaluated left to right, so id, name, runtime and source are checked
    // in that order. embeddedFrom and the parameters are read after them.
    Effect effect{
        fields.text(QStringLiteral("id")).toStdString(),
        std::nullopt,
        fields.text(QStringLiteral("name")).toStdString(),
        static_cast<EffectRuntime>(indexOfName(
            runtimeNames, fields.text(runtimeKey), fields.place(runtimeKey), "an effect runtime")),
        fields.text(QStringLiteral("source")).toStdString(),
        {}};
    if (const auto from = fields.optionalText(QStringLiteral("embeddedFrom")))
        effect.embeddedFrom = from->toStdString();
    const QString parametersPlace = fields.place(QStringLiteral("parameters"));
    const QJsonArray parameters = fields.array(QStringLiteral("parameters"));
    // Parameters keep their list order, each read with the parameters place plus its index.
    for (qsizetype i = 0; i < parameters.size(); ++i)
        effect.parameters.push_back(
            parameterFromJson(parameters.at(i), JsonFields::place(parametersPlace, i)));
    return effect;
}

void effectWriteToFile(Effect that, std::string path)
{
    // Files use the same JSON form as stored effects and are read back through effectFromJson.
    writeDocumentFile(path, fileKind, effectJson(that));
}

Effect effectReadFromFile(std::string path)
{
    return readDocumentFile(path, fileKind, &effectFromJson);
}

std::string effectToJson(Effect that)
{
    // The output is compact: one line with no indentation.
    return QJsonDocument(effectJson(that)).toJson(QJsonDocument::Compact).toStdString();
}

std::string effectItemToJson(EffectItem that)
{
    // The item's compile flag is written under the "flag" key.
    const QJsonObject json{{QStringLiteral("id"), qt(that.id)},
                           {QStringLiteral("name"), qt(that.name)},
                           {QStringLiteral("flag"), that.flag},
                           {QStringLiteral("firstTimestamp"), qint64(that.firstTimestamp)},
                           {QStringLiteral("secondTimestamp"), qint64(that.secondTimestamp)}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace quor::engine::effect
