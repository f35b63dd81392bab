/*
 * Converts engine colours to and from toolkit colours, lists a scheme's colour for each role, and
 * maps roles to labels from the message set found for a widget. Fixed colours go straight through
 * the RGB conversions; a reference is first resolved by the scheme.
 */
#include "data/effect_color_extensions.h"

#include "data/color_conversion.h"
#include "l10n/app_localizations.h"

#include <QtGlobal>

namespace RgbColorConversion {

QColor toColor(const RgbColor &color)
{
    // Masking keeps only the low byte of each field, so a field of 256 gives channel 0 and a field
    // of 300 gives 44.
    return QColor::fromRgb(int(color.r() & 255), int(color.g() & 255), int(color.b() & 255));
}

RgbColor fromColor(const QColor &color)
{
    return RgbColor(ColorConversion::red8(color),
                    ColorConversion::green8(color),
                    ColorConversion::blue8(color));
}

} // namespace RgbColorConversion

namespace EffectColorConversion {

QColor toColor(const EffectColor &color, const EffectColorScheme &scheme)
{
    // Any colour that is not a fixed RGB colour is read as a colour reference.
    if (color.is<EffectColor_RgbColor>())
        return RgbColorConversion::toColor(color.as<EffectColor_RgbColor>().field0());
    return RgbColorConversion::toColor(
        scheme.getColor(color.as<EffectColor_ColorReference>().field0()));
}

EffectColor fromColor(const QColor &color)
{
    return EffectColor_RgbColor(RgbColorConversion::fromColor(color));
}

} // namespace EffectColorConversion

namespace EffectColorSchemeHelper {

QList<std::pair<ColorRole, RgbColor>> colors(const EffectColorScheme &scheme)
{
    QList<std::pair<ColorRole, RgbColor>> result;
    result.reserve(quor::enumCount<ColorRole>);
    // The loop casts each index from 0 to enumCount - 1 to a role, giving one pair per index in
    // that order.
    for (qint32 i = 0; i < quor::enumCount<ColorRole>; ++i) {
        const auto role = static_cast<ColorRole>(i);
        // value() falls back to black when the scheme's role map has no entry for the role.
        result.append({role, scheme.roles().value(role, RgbColor(0, 0, 0))});
    }
    return result;
}

} // namespace EffectColorSchemeHelper

namespace ColorRoleLocalization {

QString displayName(ColorRole role, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    switch (role) {
    case ColorRole::primary:
        return l10n.colorRolePrimary();
    case ColorRole::secondary:
        return l10n.colorRoleSecondary();
    case ColorRole::tertiary:
        return l10n.colorRoleTertiary();
    case ColorRole::strobe:
        return l10n.colorRoleStrobe();
    case ColorRole::spot:
        return l10n.colorRoleSpot();
    case ColorRole::wash:
        return l10n.colorRoleWash();
    case ColorRole::custom:
        return l10n.colorRoleCustom();
    }
    Q_UNREACHABLE();
}

} // namespace ColorRoleLocalization
