#pragma once

#include "engine_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>

namespace quor::engine::effect_mix {

// JSON form of an effect mix, for the modules that store mixes inside their own records. The
// reader throws OperationError naming the place of the first thing that is wrong.
QJsonObject mixJson(const EffectMix &mix);
EffectMix mixFromJson(const QJsonValue &value, const QString &place);

// Replaces, in every layer of the mix, the embedded copies of `libraryEffect` by
// effect::updatedEmbeddedCopy; gives how many it replaced.
std::int64_t updateEmbeddedCopies(EffectMix &mix, const Effect &libraryEffect);

} // namespace quor::engine::effect_mix
