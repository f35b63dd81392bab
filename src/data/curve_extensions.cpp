/*
 * Turns the engine's samples and keys into plot points and keys, copies keys field by field, and
 * maps curve types to labels from the message set found for a widget.
 */
#include "data/curve_extensions.h"

#include "l10n/app_localizations.h"

namespace SampleConversion {

QPointF toOffset(const Sample &sample)
{
    return {sample.x(), sample.y()};
}

Key toKey(const Sample &sample)
{
    // The interpolation is given y as its control value, the same number the key holds as its
    // value.
    return Key(sample.x(), sample.y(), Interpolation_Bezier(sample.y()));
}

} // namespace SampleConversion

namespace KeyExtras {

QPointF toOffset(const Key &key)
{
    return {key.t(), key.value()};
}

Key copyWith(const Key &key, const Changes &changes)
{
    // A field left empty in changes keeps the key's own value, so copyWith(key) with no changes
    // builds a new key equal to the old one.
    return Key(changes.t.value_or(key.t()),
               changes.value.value_or(key.value()),
               changes.interpolation.value_or(key.interpolation()));
}

} // namespace KeyExtras

namespace CurveExtras {

Curve deepCopy(const Curve &curve)
{
    QList<Key> keys;
    // Reserving the source's key count up front avoids regrowing the list while every key is
    // copied.
    keys.reserve(curve.field0().size());
    for (const Key &key : curve.field0())
        keys.append(KeyExtras::copyWith(key));
    return Curve(std::move(keys));
}

} // namespace CurveExtras

namespace CurveTypeToString {

QString toLocalizedString(CurveType type, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    switch (type) {
    case CurveType::lowPass:
        return l10n.curveTypeLowPass();
    case CurveType::highPass:
        return l10n.curveTypeHighPass();
    case CurveType::bandPass:
        return l10n.curveTypeBandPass();
    case CurveType::custom:
        return l10n.curveTypeCustom();
    }
    // Reached only for a value outside the CurveType enumerators, since every enumerator returns
    // above.
    Q_UNREACHABLE();
}

} // namespace CurveTypeToString
