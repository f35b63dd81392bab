/*
 * Maps each blend mode to its label from the message set found for the context widget.
 */
#include "data/effect_mix_extensions.h"

#include "l10n/app_localizations.h"

namespace BlendToString {

QString toLocalizedString(Blend blend, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    switch (blend) {
    case Blend::normal:
        return l10n.blendNormal();
    case Blend::add:
        return l10n.blendAdd();
    case Blend::screen:
        return l10n.blendScreen();
    case Blend::dodge:
        return l10n.blendDodge();
    case Blend::burn:
        return l10n.blendBurn();
    case Blend::lighten:
        return l10n.blendLighten();
    case Blend::darken:
        return l10n.blendDarken();
    }
    // Reached only for a value outside the Blend enumerators, since every enumerator returns
    // above.
    Q_UNREACHABLE();
}

} // namespace BlendToString
