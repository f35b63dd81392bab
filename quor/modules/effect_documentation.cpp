/*
 * Builds an effect's data documentation as headed lines of text joined by newlines. JavaScript
 * effects get a description of render's arguments, its time limits and its error handling. Then
 * come each parameter with how the program reads it and its current value, the scheme's role
 * colours, and the audio and time inputs. Effects in other runtimes get a shorter text with only
 * the parameters and scheme colours. Colour references are resolved against the given scheme, so
 * the text shows the colours they stand for now.
 */
#include "engine_ops.h"
#include "modules/effect_color.h"
#include "modules/effect_script.h"
#include "modules/effect_script_pace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>

// The text of an effect's data documentation: what its program is given when it runs, with the
// values it is given now. It must say exactly what EffectScript and PreviewProgram do.
namespace quor::engine::effect {

namespace {

QString docText(const std::string &text)
{
    return QString::fromStdString(text);
}

QString colorValueText(const RgbColor &color)
{
    // For example, red 255, green 59 and blue 48 give "{r: 255, g: 59, b: 48}".
    return QStringLiteral("{r: %1, g: %2, b: %3}").arg(color.r).arg(color.g).arg(color.b);
}

QString effectColorText(const EffectColor &color, const EffectColorScheme &scheme)
{
    if (const auto *rgb = std::get_if<EffectColor_RgbColor>(&color))
        return colorValueText(rgb->field0);
    const ColorReference &reference = std::get<EffectColor_ColorReference>(color).field0;
    // An unmodified primary reference reads like "{r: 255, g: 59, b: 48} (the scheme's primary)".
    // The colour shown is always the resolved one, including when a modifier is set.
    return QStringLiteral("%1 (the scheme's %2%3)")
        .arg(colorValueText(effect_color::resolve(scheme, reference)),
             effect_color::roleName(reference.role),
             reference.modifier ? QStringLiteral(", modified") : QString());
}

QString numberText(double value)
{
    // Gives the shortest text that reads back as the same double: 0.1 stays "0.1" and 2.0 becomes
    // "2".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// How a program reads the parameter: params.name, or params["name"] for a name that is not an
// identifier.
QString parameterAccess(const std::string &name)
{
    // The regular expression is static, so the pattern is compiled once. It is anchored, so the
    // whole name must match and not just a part of it.
    static const QRegularExpression identifier(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]*")));
    const QString text = docText(name);
    if (identifier.match(text).hasMatch())
        return QStringLiteral("params.") + text;
    // JSON string encoding supplies the quotes and escapes. "fade time" is encoded as ["fade
    // time"], and slicing off the first and last characters leaves the quoted string, giving
    // params["fade time"].
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QStringLiteral("params[%1]").arg(QString::fromUtf8(quoted.sliced(1, quoted.size() - 2)));
}

// A parameter's line: how a JavaScript program reads it, or its bare name where no program
// reads it.
QString
parameterLine(const EffectParameter &parameter, const EffectColorScheme &scheme, bool javascript)
{
    return std::visit(
        [&](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            // The head is the bullet plus the access text, for example "- params.speed: ".
            const QString head = QStringLiteral("- %1: ").arg(javascript ? parameterAccess(p.name)
                                                                         : docText(p.name));
            if constexpr (std::is_same_v<P, EffectParameter_Color>) {
                return head + QStringLiteral("colour, now ") + effectColorText(p.value, scheme);
            } else if constexpr (std::is_same_v<P, EffectParameter_Palette>) {
                QStringList colors;
                for (const EffectColor &color : p.colors)
                    colors.append(effectColorText(color, scheme));
                // For example, two colours give "array of 2 colours, now [c1, c2]", with each
                // colour written as effectColorText gives it.
                return head
                    + QStringLiteral("array of %1 colours, now [%2]")
                          .arg(p.colors.size())
                          .arg(colors.join(QStringLiteral(", ")));
            } else if constexpr (std::is_same_v<P, EffectParameter_Boolean>) {
                return head + QStringLiteral("boolean, now ")
                    + (p.value ? QStringLiteral("true") : QStringLiteral("false"));
            } else if constexpr (std::is_same_v<P, EffectParameter_Float>) {
                return head
                    + QStringLiteral("number, now %1 (from %2 to %3)")
                          .arg(numberText(p.value), numberText(p.min), numberText(p.max));
            } else {
                // Integer values go straight to arg and are printed as whole numbers, whereas
                // floats go through numberText.
                return head
                    + QStringLiteral("whole number, now %1 (from %2 to %3)")
                          .arg(p.value)
                          .arg(p.min)
                          .arg(p.max);
            }
        },
        parameter);
}

QStringList schemeLines(const EffectColorScheme &scheme, const QString &prefix)
{
    QStringList lines;
    // The loop stops before custom, so the last role in roleNames is never listed. Roles 0 to 5
    // are listed, each with the colour roleColor gives, which is black when the scheme lacks that
    // role.
    for (std::int32_t role = 0; role < std::int32_t(ColorRole::custom); ++role) {
        const auto colorRole = static_cast<ColorRole>(role);
        lines.append(QStringLiteral("- %1%2: %3")
                         .arg(prefix,
                              effect_color::roleName(colorRole),
                              colorValueText(effect_color::roleColor(scheme, colorRole))));
    }
    return lines;
}

QStringList javascriptDocumentation(const Effect &effect, const EffectColorScheme &scheme)
{
    const auto milliseconds = [](std::chrono::microseconds time) {
        // Budgets are shown in milliseconds to three significant digits; for example, 16667
        // microseconds gives "16.7".
        return QString::number(std::chrono::duration<double, std::milli>(time).count(), 'g', 3);
    };
    // Frame counts become seconds; for example, 45 frames give "1.5".
    const auto seconds = [](std::uint64_t frames) {
        // Previews run at 30 frames a second.
        return QString::number(double(frames) / 30, 'g', 3);
    };
    // The figures in these lines are read from constants that EffectScript and EffectScriptPace
    // define, so the text follows those constants when they change.
    QStringList lines{
        QStringLiteral("# Data for \"%1\" (JavaScript)").arg(docText(effect.name)),
        QString(),
        QStringLiteral("The program defines"),
        QStringLiteral("    function render(light, params, colors, audio, time)"),
        QStringLiteral("which is called for every light on every frame and returns the light's"),
        QStringLiteral("colour {r, g, b}, each channel from 0 to 255: rounded to a whole number"),
        QStringLiteral("and clamped to 0 to 255; a channel that is no number (undefined, \"x\")"),
        QStringLiteral("counts as 0."),
        QStringLiteral("The program's top level runs once, when the effect starts."),
        QStringLiteral("A frame, all lights together, may take %1 ms of processor time; one that")
            .arg(milliseconds(EffectScript::defaultFrameBudget)),
        QStringLiteral("takes %1 times as long is cut short (the first frame, in which the")
            .arg(EffectScript::stopFrames),
        QStringLiteral("program is also compiled, gets %1 ms). When more than half of the last")
            .arg(milliseconds(EffectScript::defaultStartBudget)),
        QStringLiteral("%1 frames took longer, the effect stops (runtime exceeded); it is tried")
            .arg(EffectScriptPace::window),
        QStringLiteral("on one frame after %1 s, then after twice as long each time up to %2 s,")
            .arg(seconds(EffectScriptPace::firstPause), seconds(EffectScriptPace::longestPause)),
        QStringLiteral("and runs again once a frame keeps to the time. An exception that render"),
        QStringLiteral("lets through stops the effect too (a runtime error); it runs again when"),
        QStringLiteral("the preview is given it again, as after every edit."),
        QStringLiteral("params and colors cannot be changed. light is filled anew for every call"),
        QStringLiteral("and audio for every frame, so copy what you keep of them."),
        QString(),
        QStringLiteral("## light"),
        QStringLiteral("- light.index: the light's place on the strip, from 0"),
        QStringLiteral("- light.count: the number of lights on the strip"),
        QStringLiteral(
            "- light.position: light.index / (light.count - 1), from 0 (first light) to"),
        QStringLiteral("  1 (last light); 0 on a strip of one light"),
        QString(),
        QStringLiteral("## params: the effect's parameters"),
    };
    // An effect without parameters gets one explaining line instead of an empty list.
    if (effect.parameters.empty())
        lines.append(QStringLiteral("This effect has no parameters."));
    for (const EffectParameter &parameter : effect.parameters)
        lines.append(parameterLine(parameter, scheme, true));
    lines.append(QString());
    lines.append(QStringLiteral("## colors: the colour scheme \"%1\"").arg(docText(scheme.name)));
    // Role lines are prefixed with "colors.", the object a JavaScript program reads them from; for
    // example, "- colors.primary: {r: 255, g: 59, b: 48}".
    lines += schemeLines(scheme, QStringLiteral("colors."));
    lines += QStringList{
        QString(),
        QStringLiteral("## audio: the audio input's signal"),
        QStringLiteral("- audio.low, audio.lowMid, audio.highMid, audio.high: the level of each"),
        QStringLiteral("  band, from 0 to 1"),
        QStringLiteral("- audio.beat: true on the first frame after a beat, else false"),
        QStringLiteral("- audio.downbeat: true on the first frame after the first beat of a bar"),
        QStringLiteral("  (every fourth beat), else false"),
        QStringLiteral("- audio.beatPhase: from 0 at a beat to just below 1 before the next"),
        QStringLiteral("While the audio input is off, the levels and the phase are 0 and there"),
        QStringLiteral("are no beats."),
        QString(),
        QStringLiteral("## time"),
        QStringLiteral("- time: seconds since the effect started"),
        QString(),
        QStringLiteral("The built-in functions (colours and maths) are in their own reference."),
    };
    return lines;
}

QStringList wgslDocumentation(const Effect &effect, const EffectColorScheme &scheme)
{
    QStringList lines{
        QStringLiteral("# Data for \"%1\" (WGSL)").arg(docText(effect.name)),
        QString(),
        QStringLiteral("This engine checks a WGSL program for brackets, parentheses and braces"),
        QStringLiteral("that are each closed by their partner, and does not run it. The preview"),
        QStringLiteral("draws the effect's colours, below in order, in bands that move along the"),
        QStringLiteral("strip, with a wave of brightness every two seconds; an effect without"),
        QStringLiteral("colours draws the scheme's primary colour."),
        QString(),
        QStringLiteral("## The effect's parameters"),
    };
    if (effect.parameters.empty())
        lines.append(QStringLiteral("This effect has no parameters."));
    for (const EffectParameter &parameter : effect.parameters)
        lines.append(parameterLine(parameter, scheme, false));
    lines.append(QString());
    lines.append(QStringLiteral("## The colour scheme \"%1\"").arg(docText(scheme.name)));
    // No prefix is used here, so WGSL documentation lists the bare role names.
    lines += schemeLines(scheme, QString());
    return lines;
}

} // namespace

std::string effectGetDataDocumentation(Effect that, EffectColorScheme scheme)
{
    // Every runtime other than JavaScript gets the WGSL text.
    const QStringList lines = that.runtime == EffectRuntime::javascript
        ? javascriptDocumentation(that, scheme)
        : wgslDocumentation(that, scheme);
    // The lines are joined with single newlines, with none after the last line.
    return lines.join(u'\n').toStdString();
}

} // namespace quor::engine::effect
