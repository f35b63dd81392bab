#pragma once

#include "engine_types.h"

namespace quor::engine::effect {

// Sends an error to every open effect-error stream. Safe from any thread.
void reportEffectError(const EffectError &error);

} // namespace quor::engine::effect
