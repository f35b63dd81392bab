#pragma once

#include "engine_types.h"

#include <cstdint>
#include <functional>

namespace quor::engine::effect {

// The modules that keep embedded copies of library effects (effect mixes, scenes) each register
// one updater: given a library effect, it replaces that effect's copies with
// updatedEmbeddedCopy() and returns how many it replaced. updateEmbeddedInstances answers with
// the counts of the two holders in this order.
enum class EmbeddedEffectHolder { EffectMixes, Scenes };
using EmbeddedEffectUpdater = std::function<std::int64_t(const Effect &libraryEffect)>;
void registerEmbeddedEffectUpdater(EmbeddedEffectHolder holder, EmbeddedEffectUpdater updater);

// An embedded copy brought up to date with its library effect: the copy keeps its id and
// embeddedFrom and takes the library's name, runtime, source and parameters, except that a
// parameter with the same name and kind keeps the copy's value (and a palette its colours).
Effect updatedEmbeddedCopy(const Effect &libraryEffect, const Effect &copy);

} // namespace quor::engine::effect
