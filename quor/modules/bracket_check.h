#pragma once

#include "engine_types.h"

#include <optional>

namespace quor::engine::effect {

// WGSL, which this engine does not compile, is checked for brackets, parentheses and braces each
// closed by its partner, outside comments; the error names the 1-based lines concerned.
std::optional<EffectError_CompileError> bracketCheck(const Effect &effect);

} // namespace quor::engine::effect
