/*
 * Builds sample effect records for tests: colours, parameter lists, whole effects and colour
 * schemes, plus an id maker and a gtest printer that shows any record with a toString by its text.
 * The helpers nest: rgb and reference wrap colours into EffectColor, everyParameter uses both, and
 * sampleEffect takes that list by default. A test can pass its own list or runtime while the rest
 * stays fixed.
 */
#pragma once

#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_parameter.h"

#include <QUuid>

#include <optional>
#include <ostream>

// Failures show engine records by their text form.
template<class T>
requires quor::record::HasToString<T>
void PrintTo(const T &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}

namespace test {

inline EffectColor rgb(qint64 r, qint64 g, qint64 b)
{
    // Wraps the RGB triple in the RGB alternative of EffectColor, passing the three values through
    // as given with no range check.
    return EffectColor_RgbColor(RgbColor(r, g, b));
}

inline EffectColor reference(ColorRole role, std::optional<ColorModifier> modifier = std::nullopt)
{
    // The default std::nullopt gives a reference with no modifier at all. everyParameter uses this
    // alongside a modifier whose three fields are all empty, so both forms are exercised.
    return EffectColor_ColorReference(ColorReference(role, modifier));
}

// Every parameter variant, every colour role, modifiers with no, some and all shifts, and an
// empty palette; every number survives the 32-bit wire unchanged.
inline QList<EffectParameter> everyParameter()
{
    // The integer range spans exactly the signed 32-bit limits, -2147483648 to 2147483647. The
    // float values, such as 0.5, -1.25, 0.25 and -120.0, are exact binary fractions, so equality
    // after a round trip can be checked exactly.
    return {
        EffectParameter_Color("tint", reference(ColorRole::primary)),
        EffectParameter_Color("fixed", rgb(255, 128, 0)),
        EffectParameter_Palette("palette",
                                {rgb(0, 0, 0),
                                 reference(ColorRole::secondary,
                                           ColorModifier(std::nullopt, 0.25, std::nullopt)),
                                 reference(ColorRole::tertiary, ColorModifier(0.5, -0.5, 180.0)),
                                 reference(ColorRole::strobe,
                                           ColorModifier(std::nullopt, std::nullopt, std::nullopt)),
                                 reference(ColorRole::spot),
                                 reference(ColorRole::wash,
                                           ColorModifier(std::nullopt, std::nullopt, -120.0)),
                                 reference(ColorRole::custom)}),
        EffectParameter_Palette("empty", {}),
        EffectParameter_Float("speed", 0.5, -1.25, 100.0),
        EffectParameter_Integer("count", -7, -2147483648LL, 2147483647LL),
        EffectParameter_Boolean("on", true),
        EffectParameter_Boolean("off", false),
    };
}

// An id no other test uses, so tests sharing the engine's store do not meet.
inline QString uniqueId(const char *prefix)
{
    // Example: prefix "ok" gives "ok-" followed by the 36-character UUID without braces; the
    // random UUID keeps repeated runs apart.
    return QLatin1StringView(prefix) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

inline Effect sampleEffect(const QString &id,
                           QList<EffectParameter> parameters = everyParameter(),
                           EffectRuntime runtime = EffectRuntime::javascript)
{
    // The name is derived from the id, e.g. id "x" gives "Sample x". The source is a fixed render
    // function, and the parameter list is moved in.
    return Effect(id,
                  std::nullopt,
                  QStringLiteral("Sample ") + id,
                  runtime,
                  QStringLiteral("function render(light) {\n    return [1, 2];\n}\n"),
                  std::move(parameters));
}

inline EffectColorScheme sampleScheme(const QString &id)
{
    // The six roles inserted here each get a distinct colour, so a lookup that picks the wrong
    // role shows. ColorRole::custom is not inserted.
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::primary, RgbColor(255, 0, 0));
    roles.insert(ColorRole::secondary, RgbColor(0, 255, 0));
    roles.insert(ColorRole::tertiary, RgbColor(0, 0, 255));
    roles.insert(ColorRole::strobe, RgbColor(255, 255, 255));
    roles.insert(ColorRole::spot, RgbColor(255, 0, 255));
    roles.insert(ColorRole::wash, RgbColor(128, 128, 128));
    // The scheme's name is "Scheme " followed by the id.
    return EffectColorScheme(id, QStringLiteral("Scheme ") + id, roles);
}

} // namespace test
