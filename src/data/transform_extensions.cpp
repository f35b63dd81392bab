#include "data/transform_extensions.h"

#include "l10n/app_localizations.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace {

QString pick(bool french, const char *english, const char *frenchText)
{
    return QString::fromUtf8(french ? frenchText : english);
}

} // namespace

namespace TargetToString {

QString toLocalizedString(Target target, const QWidget *context)
{
    const bool french = isFrench(context);
    switch (target) {
    case Target::opacity:
        return pick(french, "Opacity", "Opacité");
    case Target::brightness:
        return pick(french, "Brightness", "Luminosité");
    case Target::saturation:
        return QStringLiteral("Saturation");
    case Target::hue:
        return pick(french, "Hue", "Teinte");
    }
    Q_UNREACHABLE();
}

} // namespace TargetToString

namespace BindingToString {

QString toLocalizedString(const Binding &binding, const QWidget *context)
{
    // In the order of the binding's variants.
    static constexpr std::array<std::pair<const char *, const char *>, 10> labels = {{
        {"Beat", "Battement"},
        {"Downbeat", "Temps fort"},
        {"High", "Hautes"},
        {"High Mid", "Médium-aiguës"},
        {"Low Mid", "Médium-graves"},
        {"Low", "Basses"},
        {"Highs", "Aigus"},
        {"High Mids", "Médiums aigus"},
        {"Low Mids", "Médiums graves"},
        {"Lows", "Graves"},
    }};
    static_assert(labels.size() == std::variant_size_v<Binding::Variants>);
    const auto &[english, french] = labels[binding.tag()];
    return pick(isFrench(context), english, french);
}

} // namespace BindingToString

namespace BindingAxisLabels {

QStringList tickLabels(const Binding &binding, const QWidget *context)
{
    const bool french = isFrench(context);
    const QString half = pick(french, "Half", "Demi");
    if (binding.is<Binding_Beat>())
        return {half, pick(french, "Beat", "Battement"), half};
    if (binding.is<Binding_Downbeat>())
        return {half, pick(french, "Downbeat", "Temps fort"), half};
    return {};
}

} // namespace BindingAxisLabels

namespace EqBindingOptionLabel {

QString label(EqBindingOption option)
{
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
    if (binding.is<Binding_EqHigh>())
        return Binding_EqHigh(option);
    if (binding.is<Binding_EqMidHigh>())
        return Binding_EqMidHigh(option);
    if (binding.is<Binding_EqMidLow>())
        return Binding_EqMidLow(option);
    if (binding.is<Binding_EqLow>())
        return Binding_EqLow(option);
    throw std::invalid_argument(QStringLiteral("Binding %1 does not support EqBindingOption")
                                    .arg(binding.toString())
                                    .toStdString());
}

std::optional<EqBindingOption> eqBindingOption(const Binding &binding)
{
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
