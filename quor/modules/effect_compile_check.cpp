/*
 * Decides whether effect programs compile. Programs that are not JavaScript get the bracket check
 * on the calling thread, while JavaScript programs are syntax-checked inside
 * PreviewRenderer::instance().call.
 */
#include "modules/effect_compile_check.h"

#include "modules/bracket_check.h"
#include "modules/effect_script.h"
#include "modules/preview_renderer.h"

namespace quor::engine::effect {

std::optional<EffectError_CompileError> compileCheck(const Effect &effect)
{
    if (effect.runtime != EffectRuntime::javascript)
        return bracketCheck(effect);
    std::optional<EffectError_CompileError> error;
    // The lambda writes error through a reference capture, and the value is returned after call
    // comes back.
    PreviewRenderer::instance().call([&] { error = EffectScript::checkSyntax(effect); });
    return error;
}

std::vector<bool> compilesEach(const std::vector<const Effect *> &effects)
{
    std::vector<bool> compiles(effects.size());
    bool javascript = false;
    // The first pass bracket-checks the other programs and notes whether any JavaScript exists.
    // When none does, the visit to the preview thread is skipped.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (effects[i]->runtime == EffectRuntime::javascript)
            javascript = true;
        else
            compiles[i] = !bracketCheck(*effects[i]);
    }
    if (!javascript)
        return compiles;
    PreviewRenderer::instance().call([&] {
        for (std::size_t i = 0; i < effects.size(); ++i) {
            if (effects[i]->runtime == EffectRuntime::javascript)
                compiles[i] = !EffectScript::checkSyntax(*effects[i]);
        }
    });
    return compiles;
}

} // namespace quor::engine::effect
