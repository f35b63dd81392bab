#pragma once

#include "quor/api/effect_color.h"

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

class QWidget;

// Conversions between the engine's colours and the toolkit's colour, the colours of a scheme
// and the labels of the colour roles.

namespace RgbColorConversion {

// The opaque colour whose channels are the low 8 bits of the fields, divided by 255.
QColor toColor(const RgbColor &color);
// The 8-bit channels of the colour (ColorConversion::red8 and so on); alpha is dropped.
RgbColor fromColor(const QColor &color);

} // namespace RgbColorConversion

namespace EffectColorConversion {

// A fixed colour as it is; a reference as the scheme resolves it (a synchronous engine call).
QColor toColor(const EffectColor &color, const EffectColorScheme &scheme);
// The fixed colour of the colour's 8-bit channels; alpha is dropped.
EffectColor fromColor(const QColor &color);

} // namespace EffectColorConversion

namespace EffectColorSchemeHelper {

// One (role, colour) pair per role in enumeration order; black for a role the scheme lacks.
QList<std::pair<ColorRole, RgbColor>> colors(const EffectColorScheme &scheme);

} // namespace EffectColorSchemeHelper

namespace ColorRoleLocalization {

// The role's label in French when the context's message set is the French one, else English.
QString displayName(ColorRole role, const QWidget *context = nullptr);

} // namespace ColorRoleLocalization
