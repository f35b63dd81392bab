#include "data/effect_mix_extensions.h"

#include "l10n/app_localizations.h"

namespace BlendToString {

QString toLocalizedString(Blend blend, const QWidget *context)
{
    const bool french = isFrench(context);
    switch (blend) {
    case Blend::normal:
        return QStringLiteral("Normal");
    case Blend::add:
        return french ? QStringLiteral("Ajouter") : QStringLiteral("Add");
    case Blend::screen:
        return french ? QStringLiteral("Superposition") : QStringLiteral("Screen");
    case Blend::dodge:
        return french ? QStringLiteral("Densité linéaire –") : QStringLiteral("Dodge");
    case Blend::burn:
        return french ? QStringLiteral("Densité linéaire +") : QStringLiteral("Burn");
    case Blend::lighten:
        return french ? QStringLiteral("Éclaircir") : QStringLiteral("Lighten");
    case Blend::darken:
        return french ? QStringLiteral("Obscurcir") : QStringLiteral("Darken");
    }
    Q_UNREACHABLE();
}

} // namespace BlendToString
