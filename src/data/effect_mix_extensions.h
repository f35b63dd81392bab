#pragma once

#include "quor/api/effect_mix.h"

#include <QString>

class QWidget;

namespace BlendToString {

// The blend mode's label in French when the context's message set is the French one, else in
// English.
QString toLocalizedString(Blend blend, const QWidget *context = nullptr);

} // namespace BlendToString
