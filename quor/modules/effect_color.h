#pragma once

#include "engine_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace quor::engine::effect_color {

// A role's name in stored documents and texts: "primary" to "custom".
QString roleName(ColorRole role);

// The role's colour in the scheme; black when the scheme has none for it.
RgbColor roleColor(const EffectColorScheme &scheme, ColorRole role);

// The colour a reference stands for: the role's colour with the modifier applied in HSV. The
// value shift (firstShift) and the saturation shift are added and clamped to 0..1, the hue shift
// is added in degrees and wrapped into 0..360; a shift that is not a finite number is ignored.
RgbColor resolve(const EffectColorScheme &scheme, const ColorReference &reference);

// JSON forms, for every module that stores or exports colours inside its own records. The
// readers throw OperationError naming the place of the first thing that is wrong.
QJsonValue colorJson(const EffectColor &color);
EffectColor colorFromJson(const QJsonValue &value, const QString &place);
QJsonObject schemeJson(const EffectColorScheme &scheme);
EffectColorScheme schemeFromJson(const QJsonValue &value, const QString &place);

// The sections of the state a store starts with when it was never saved: one scheme named
// "Default", with the colours effectColorSchemeCreate() gives.
QJsonObject newStoreSections();

} // namespace quor::engine::effect_color
