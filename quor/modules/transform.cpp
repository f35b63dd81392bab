/*
 * Converts layer transforms to and from JSON objects. Each variant is written as an object whose
 * "type" names its alternative by position in a fixed name table, with that alternative's fields
 * beside it. Writing maps a variant's index() or an enum's numeric value to a name, and throws
 * OperationError for an index past the end of the table. Reading looks a name up through
 * JsonFields, reports failure at the field's place for an unknown name, and builds the alternative
 * at the position found. The code relies on each table listing its names in the order of the
 * alternatives of Interpolation, CurveParameters and Binding, and of the values of EqBindingOption
 * and Target. layerTransformCreate builds a new transform from curve parameters alone.
 */
#include "modules/transform.h"

#include "engine_ops.h"
#include "modules/curve.h"
#include "modules/json_fields.h"
#include "runtime/errors.h"

#include <QJsonArray>

#include <array>
#include <string>

namespace quor::engine::transform {

namespace {

// A name's position here is both the Interpolation index that interpolationJson writes and the
// case that interpolationFromJson's switch builds.
constexpr std::array interpolationNames
    = {"step", "linear", "cosine", "catmullRom", "bezier", "strokeBezier"};
constexpr std::array parameterNames = {"custom", "lowPass", "highPass", "bandPass"};
// Positions 2 to 5 are the four band bindings that carry an averaging option; bindingFromJson
// reads "option" only for those.
constexpr std::array bindingNames = {"beat",
                                     "downbeat",
                                     "eqHigh",
                                     "eqMidHigh",
                                     "eqMidLow",
                                     "eqLow",
                                     "highs",
                                     "midHighs",
                                     "midLows",
                                     "lows"};
// Indexed by the EqBindingOption value converted to size_t, both when written and when read.
constexpr std::array optionNames
    = {"instant", "average1", "average2", "average3", "average4", "average5"};
// Indexed by the Target value, which transformJson writes and transformFromJson reads back by
// position.
constexpr std::array targetNames = {"opacity", "brightness", "saturation", "hue"};

const QString typeKey = QStringLiteral("type");

// Linear search with exact, case-sensitive matching. On no match the function ends at the fail
// call, so it relies on JsonFields::fail not returning.
template<std::size_t N>
std::size_t indexOfName(const std::array<const char *, N> &names,
                        const JsonFields &fields,
                        const QString &key,
                        const char *what)
{
    const QString name = fields.text(key);
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1StringView(names[i]))
            return i;
    }
    // Reported at the key's place, e.g. "is not an interpolation" for an unknown "type" inside an
    // interpolation object.
    JsonFields::fail(fields.place(key), QStringLiteral("is not %1").arg(QLatin1StringView(what)));
}

// Enumeration values arrive from the wire unchecked.
template<std::size_t N>
QString nameAt(const std::array<const char *, N> &names, std::size_t index, const char *what)
{
    // e.g. a Target value of 7, past the four names, throws "target index 7 is unknown".
    if (index >= N)
        throw OperationError(std::string(what) + " index " + std::to_string(index) + " is unknown");
    return QLatin1StringView(names[index]);
}

QJsonObject interpolationJson(const Interpolation &interpolation)
{
    // Only Step, Bezier and StrokeBezier carry numbers; the other three are written as a type
    // alone.
    QJsonObject json{{typeKey, nameAt(interpolationNames, interpolation.index(), "interpolation")}};
    if (const auto *step = std::get_if<Interpolation_Step>(&interpolation)) {
        json.insert(QStringLiteral("field0"), step->field0);
    } else if (const auto *bezier = std::get_if<Interpolation_Bezier>(&interpolation)) {
        json.insert(QStringLiteral("field0"), bezier->field0);
    } else if (const auto *stroke = std::get_if<Interpolation_StrokeBezier>(&interpolation)) {
        json.insert(QStringLiteral("field0"), stroke->field0);
        json.insert(QStringLiteral("field1"), stroke->field1);
    }
    return json;
}

Interpolation interpolationFromJson(const JsonFields &fields)
{
    const QString field0 = QStringLiteral("field0");
    // indexOfName returns only 0 to 5, so the default branch is index 5, strokeBezier, which reads
    // both field0 and field1.
    switch (indexOfName(interpolationNames, fields, typeKey, "an interpolation")) {
    case 0:
        return Interpolation_Step{fields.number(field0)};
    case 1:
        return Interpolation_Linear{};
    case 2:
        return Interpolation_Cosine{};
    case 3:
        return Interpolation_CatmullRom{};
    case 4:
        return Interpolation_Bezier{fields.number(field0)};
    default:
        return Interpolation_StrokeBezier{fields.number(field0),
                                          fields.number(QStringLiteral("field1"))};
    }
}

QJsonArray curveJson(const Curve &curve)
{
    QJsonArray keys;
    // Keys are written in the curve's stored order, each with its own interpolation object.
    for (const Key &key : curve.field0) {
        keys.append(
            QJsonObject{{QStringLiteral("t"), key.t},
                        {QStringLiteral("value"), key.value},
                        {QStringLiteral("interpolation"), interpolationJson(key.interpolation)}});
    }
    return keys;
}

// Each entry is read with a place built from the array's place and its index, so an error names
// the exact key that failed.
Curve curveFromJson(const JsonFields &fields, const QString &key)
{
    const QString keysPlace = fields.place(key);
    const QJsonArray keys = fields.array(key);
    Curve curve;
    curve.field0.reserve(std::size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const JsonFields entry(keys.at(i), JsonFields::place(keysPlace, i));
        curve.field0.push_back(
            {entry.number(QStringLiteral("t")),
             entry.number(QStringLiteral("value")),
             interpolationFromJson(entry.object(QStringLiteral("interpolation")))});
    }
    return curve;
}

QJsonObject parametersJson(const CurveParameters &parameters)
{
    QJsonObject json{{typeKey, nameAt(parameterNames, parameters.index(), "curve type")}};
    // Two separate compile-time tests: band-pass writes two frequency and width pairs, low- and
    // high-pass write one pair, every kind but custom adds min and max, and custom writes only its
    // type.
    std::visit(
        [&json](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, CurveParameters_BandPass>) {
                json.insert(QStringLiteral("frequencyA"), p.frequencyA);
                json.insert(QStringLiteral("widthA"), p.widthA);
                json.insert(QStringLiteral("frequencyB"), p.frequencyB);
                json.insert(QStringLiteral("widthB"), p.widthB);
            } else if constexpr (!std::is_same_v<P, CurveParameters_Custom>) {
                json.insert(QStringLiteral("frequency"), p.frequency);
                json.insert(QStringLiteral("width"), p.width);
            }
            if constexpr (!std::is_same_v<P, CurveParameters_Custom>) {
                json.insert(QStringLiteral("min"), p.min);
                json.insert(QStringLiteral("max"), p.max);
            }
        },
        parameters);
    return json;
}

CurveParameters parametersFromJson(const JsonFields &fields)
{
    // Reads the same key names that parametersJson writes, so a written object reads back to equal
    // parameters.
    const auto number = [&fields](const char *key) { return fields.number(QLatin1StringView(key)); };
    switch (indexOfName(parameterNames, fields, typeKey, "a curve type")) {
    case 0:
        return CurveParameters_Custom{};
    case 1:
        return CurveParameters_LowPass{number("frequency"),
                                       number("width"),
                                       number("min"),
                                       number("max")};
    case 2:
        return CurveParameters_HighPass{number("frequency"),
                                        number("width"),
                                        number("min"),
                                        number("max")};
    // indexOfName returns only 0 to 3, so the default branch is band-pass, with its six numbers.
    default:
        return CurveParameters_BandPass{number("frequencyA"),
                                        number("widthA"),
                                        number("frequencyB"),
                                        number("widthB"),
                                        number("min"),
                                        number("max")};
    }
}

// The option of a band binding; none for the others.
const EqBindingOption *optionOf(const Binding &binding)
{
    // Any alternative that has a field0 member gives that member's address. bindingFromJson gives
    // one only to the four band bindings.
    return std::visit(
        [](const auto &b) -> const EqBindingOption * {
            if constexpr (requires { b.field0; })
                return &b.field0;
            else
                return nullptr;
        },
        binding);
}

QJsonObject bindingJson(const Binding &binding)
{
    QJsonObject json{{typeKey, nameAt(bindingNames, binding.index(), "binding")}};
    // Beat, downbeat and the four band-sum bindings carry no option, so no "option" key is written
    // for them.
    if (const EqBindingOption *option = optionOf(binding))
        json.insert(QStringLiteral("option"),
                    nameAt(optionNames, std::size_t(*option), "averaging option"));
    return json;
}

Binding bindingFromJson(const JsonFields &fields)
{
    const std::size_t tag = indexOfName(bindingNames, fields, typeKey, "a binding");
    // Kept as a lambda so that "option" is read only for the four band bindings; for the others it
    // is neither required nor checked.
    const auto option = [&fields] {
        return static_cast<EqBindingOption>(
            indexOfName(optionNames, fields, QStringLiteral("option"), "an averaging option"));
    };
    switch (tag) {
    case 0:
        return Binding_Beat{};
    case 1:
        return Binding_Downbeat{};
    case 2:
        return Binding_EqHigh{option()};
    case 3:
        return Binding_EqMidHigh{option()};
    case 4:
        return Binding_EqMidLow{option()};
    case 5:
        return Binding_EqLow{option()};
    case 6:
        return Binding_Highs{};
    case 7:
        return Binding_MidHighs{};
    case 8:
        return Binding_MidLows{};
    // indexOfName returns only 0 to 9, so the default branch is index 9, lows.
    default:
        return Binding_Lows{};
    }
}

} // namespace

QJsonObject transformJson(const LayerTransform &transform)
{
    return {{QStringLiteral("curve"), curveJson(transform.curve)},
            {QStringLiteral("curveParameters"), parametersJson(transform.curveParameters)},
            {QStringLiteral("binding"), bindingJson(transform.binding)},
            {QStringLiteral("target"),
             nameAt(targetNames, std::size_t(transform.target), "target")}};
}

LayerTransform transformFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    // Braced initialisation evaluates its elements left to right, so input with several bad fields
    // reports the curve's first, then the parameters, the binding and the target.
    return {curveFromJson(fields, QStringLiteral("curve")),
            parametersFromJson(fields.object(QStringLiteral("curveParameters"))),
            bindingFromJson(fields.object(QStringLiteral("binding"))),
            static_cast<Target>(
                indexOfName(targetNames, fields, QStringLiteral("target"), "a target"))};
}

// Custom parameters get a fixed three-key curve: 0 at t 0, 1 at t 0.5 and 0 at t 1. Every other
// kind takes its curve from curveFor(parameters).
LayerTransform layerTransformCreate(CurveParameters parameters)
{
    // A new custom transform pulses with the beat: it rises from the half-way point before a
    // beat to its full value on the beat and falls back by the next half-way point, so its first
    // and last keys agree as the beat editor keeps them.
    Curve curve = std::holds_alternative<CurveParameters_Custom>(parameters)
                      ? Curve{{{0, 0, Interpolation_Bezier{0}},
                               {0.5, 1, Interpolation_Bezier{1}},
                               {1, 0, Interpolation_Bezier{0}}}}
                      : curveFor(parameters);
    // Whatever the parameters, a new transform starts bound to the beat and driving opacity.
    return {std::move(curve), parameters, Binding_Beat{}, Target::opacity};
}

} // namespace quor::engine::transform
