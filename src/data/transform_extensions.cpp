/*
 * Turns transform values into text for views. Targets and bindings get labels from the
 * AppLocalizations found through a widget, and beat bindings get tick labels for the input axis.
 * Averaging options get fixed labels. It also reads and replaces the averaging option of the four
 * Eq band bindings; the replacement returns a new Binding and leaves the one passed in unchanged.
 */
#include "data/transform_extensions.h"

#include "l10n/app_localizations.h"

#include <array>
#include <stdexcept>

namespace TargetToString {

QString toLocalizedString(Target target, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    switch (target) {
    case Target::opacity:
        return l10n.targetOpacity();
    case Target::brightness:
        return l10n.targetBrightness();
    case Target::saturation:
        return l10n.targetSaturation();
    case Target::hue:
        return l10n.targetHue();
    }
    // Every Target enumerator returns above, so only a value outside them gets here.
    Q_UNREACHABLE();
}

} // namespace TargetToString

namespace BindingToString {

QString toLocalizedString(const Binding &binding, const QWidget *context)
{
    // In the order of the binding's variants.
    static constexpr std::array<QString (AppLocalizations::*)() const, 10> labels = {
        &AppLocalizations::bindingBeat,
        &AppLocalizations::bindingDownbeat,
        &AppLocalizations::bindingEqHigh,
        &AppLocalizations::bindingEqMidHigh,
        &AppLocalizations::bindingEqMidLow,
        &AppLocalizations::bindingEqLow,
        &AppLocalizations::bindingHighs,
        &AppLocalizations::bindingMidHighs,
        &AppLocalizations::bindingMidLows,
        &AppLocalizations::bindingLows,
    };
    // Breaks the build when the variant count and the table length differ. Only the count is
    // checked; the order still rests on the table above.
    static_assert(labels.size() == std::variant_size_v<Binding::Variants>);
    // binding.tag() picks the entry, so tag 2 calls bindingEqHigh through a member-function
    // pointer. A band binding's averaging option plays no part in the label.
    return (AppLocalizations::of(context).*labels[binding.tag()])();
}

} // namespace BindingToString

namespace BindingAxisLabels {

QStringList tickLabels(const Binding &binding, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    // Any binding other than beat or downbeat falls through to the empty list below.
    if (binding.is<Binding_Beat>())
        return {l10n.half(), l10n.bindingBeat(), l10n.half()};
    if (binding.is<Binding_Downbeat>())
        return {l10n.half(), l10n.bindingDownbeat(), l10n.half()};
    return {};
}

} // namespace BindingAxisLabels

namespace EqBindingOptionLabel {

QString label(EqBindingOption option)
{
    // Fixed strings, not looked up in AppLocalizations, which is why no widget is taken.
    switch (option) {
    case EqBindingOption::instant:
        return QStringLiteral("1/60s");
    case EqBindingOption::average1:
        return QStringLiteral("1/5s");
    case EqBindingOption::average2:
        return QStringLiteral("2/5s");
    case EqBindingOption::average3:
        return QStringLiteral("3/5s");
    case EqBindingOption::average4:
        return QStringLiteral("4/5s");
    case EqBindingOption::average5:
        return QStringLiteral("1s");
    }
    Q_UNREACHABLE();
}

} // namespace EqBindingOptionLabel

namespace TransformBindingUtil {

Binding withEqBindingOption(const Binding &binding, EqBindingOption option)
{
    // Rebuilds the matching alternative with the new option rather than editing the argument; the
    // tests stop at the first match.
    if (binding.is<Binding_EqHigh>())
        return Binding_EqHigh(option);
    if (binding.is<Binding_EqMidHigh>())
        return Binding_EqMidHigh(option);
    if (binding.is<Binding_EqMidLow>())
        return Binding_EqMidLow(option);
    if (binding.is<Binding_EqLow>())
        return Binding_EqLow(option);
    // Beat, downbeat and the highs, midHighs, midLows and lows bindings all reach here, because
    // only the four Eq alternatives are tested. The message is converted to std::string for the
    // exception.
    throw std::invalid_argument(QStringLiteral("Binding %1 does not support EqBindingOption")
                                    .arg(binding.toString())
                                    .toStdString());
}

std::optional<EqBindingOption> eqBindingOption(const Binding &binding)
{
    // as<>() is only reached after is<>() has confirmed the same alternative, so the field is read
    // from the right type.
    if (binding.is<Binding_EqHigh>())
        return binding.as<Binding_EqHigh>().field0();
    if (binding.is<Binding_EqMidHigh>())
        return binding.as<Binding_EqMidHigh>().field0();
    if (binding.is<Binding_EqMidLow>())
        return binding.as<Binding_EqMidLow>().field0();
    if (binding.is<Binding_EqLow>())
        return binding.as<Binding_EqLow>().field0();
    return std::nullopt;
}

} // namespace TransformBindingUtil
