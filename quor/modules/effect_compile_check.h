#pragma once

#include "engine_types.h"

#include <optional>
#include <vector>

namespace quor::engine::effect {

// Checks that an effect's program can be compiled, and gives the compile error to report
// otherwise, with the 1-based lines concerned. JavaScript is parsed by the JavaScript engine on
// the preview thread, without running any of it; WGSL gets the bracket check.
std::optional<EffectError_CompileError> compileCheck(const Effect &effect);

// Whether each effect's program compiles; the JavaScript programs are all parsed on one visit
// to the thread where JavaScript lives.
std::vector<bool> compilesEach(const std::vector<const Effect *> &effects);

} // namespace quor::engine::effect
