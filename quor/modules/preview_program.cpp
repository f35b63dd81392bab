/*
 * Builds the lights of a preview frame by compositing its layers from the bottom up, starting from
 * black. A layer is either a script, run by EffectScript and timed by its pace, or a WGSL effect,
 * which is compile-checked and then drawn here as moving colour bands. next makes a fresh program
 * for a new layer list and keeps the running script of any layer whose effect id and source are
 * unchanged; setScheme passes a new colour scheme to the running scripts. Problems go into the
 * caller's error list instead of being thrown.
 */
#include "modules/preview_program.h"

#include "modules/effect_color.h"
#include "modules/effect_compile_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quor::engine {

namespace {

constexpr double bandFramesPerSecond = 30;

struct LightLevel
{
    double r = 0, g = 0, b = 0;
};

double channelLevel(std::int64_t value)
{
    // Out-of-range values are clamped, so 300 gives 1.0 and -5 gives 0.
    return double(std::clamp<std::int64_t>(value, 0, 255)) / 255;
}

LightLevel levelOf(const RgbColor &color)
{
    return {channelLevel(color.r), channelLevel(color.g), channelLevel(color.b)};
}

std::int64_t channelByte(double level)
{
    // Rounds to the nearest byte: 0.5 gives 127.5, which lround makes 128.
    return std::lround(std::clamp(level, 0.0, 1.0) * 255);
}

double blendChannel(Blend blend, double below, double above)
{
    // Each blend works on one channel from 0 to 1. Screen of 0.5 over 0.5 gives 0.75, dodge of 0.5
    // over 0.3 gives 0.6, and burn of 0.5 over 0.6 gives 0.2.
    switch (blend) {
    case Blend::normal:
        return above;
    case Blend::add:
        return std::min(1.0, below + above);
    case Blend::screen:
        return 1 - (1 - below) * (1 - above);
    case Blend::dodge:
        // At their limits, dodge and burn would divide by zero, so they jump to an end instead: a
        // full dodge gives 1 over any lit channel and 0 over black.
        return above >= 1 ? (below > 0 ? 1 : 0) : std::min(1.0, below / (1 - above));
    case Blend::burn:
        return above <= 0 ? (below < 1 ? 0 : 1) : std::max(0.0, 1 - (1 - below) / above);
    case Blend::lighten:
        return std::max(below, above);
    case Blend::darken:
        return std::min(below, above);
    }
    return above;
}

// The colours a WGSL effect draws with: its colour parameters and palettes in order, or the
// scheme's primary colour when it has none.
std::vector<RgbColor> bandColors(const Effect &effect, const EffectColorScheme &scheme)
{
    const auto resolve = [&scheme](const EffectColor &color) {
        if (const auto *rgb = std::get_if<EffectColor_RgbColor>(&color))
            return rgb->field0;
        return effect_color::resolve(scheme, std::get<EffectColor_ColorReference>(color).field0);
    };
    std::vector<RgbColor> colors;
    for (const EffectParameter &parameter : effect.parameters) {
        if (const auto *color = std::get_if<EffectParameter_Color>(&parameter)) {
            colors.push_back(resolve(color->value));
        } else if (const auto *palette = std::get_if<EffectParameter_Palette>(&parameter)) {
            for (const EffectColor &entry : palette->colors)
                colors.push_back(resolve(entry));
        }
    }
    if (colors.empty())
        colors.push_back(effect_color::roleColor(scheme, ColorRole::primary));
    return colors;
}

// One light of a WGSL layer: its colours lie in bands along the strip that move one light per
// frame, and a wave of brightness runs along the strip every two seconds.
LightLevel bandLight(const std::vector<RgbColor> &colors,
                     std::size_t index,
                     std::size_t count,
                     std::uint64_t frame)
{
    // With 10 lights, 2 colours and frame 4, light 3 reads position 7 and so the second colour.
    // Each frame shifts the pattern one light toward index 0.
    const std::size_t band = ((index + frame) % count) * colors.size() / count;
    const double phase = double(frame) / (2 * bandFramesPerSecond) - double(index) / double(count);
    // The brightness runs from 0.3 to 1.0. The phase gains one whole cycle every 60 frames, which
    // is two seconds at 30 frames a second.
    const double level = 0.65 + 0.35 * std::cos(2 * std::numbers::pi * phase);
    const LightLevel color = levelOf(colors[band]);
    return {color.r * level, color.g * level, color.b * level};
}

} // namespace

PreviewProgram::PreviewProgram(std::uint32_t lightCount, EffectColorScheme scheme)
    : m_lightCount(lightCount)
    , m_scheme(std::move(scheme))
{}

PreviewProgram PreviewProgram::next(std::vector<PreviewLayer> layers,
                                    std::vector<EffectError> &errors)
{
    // The new program starts empty. A layer whose check, start or inputs fail is left out and
    // reported through errors.
    PreviewProgram program(m_lightCount, m_scheme);
    for (PreviewLayer &layer : layers) {
        Layer started{std::move(layer.effect),
                      layer.blend,
                      LayerResponse(layer.transforms),
                      nullptr,
                      false,
                      {}};
        const Effect &effect = started.effect;
        if (effect.runtime == EffectRuntime::wgsl) {
            // A WGSL layer that passes its check carries no script and is drawn as bands.
            if (std::optional<EffectError_CompileError> error = effect::compileCheck(effect)) {
                errors.push_back(std::move(*error));
                continue;
            }
        } else {
            const auto same = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer &old) {
                return old.script && old.script->effect().id == effect.id
                    && old.script->effect().source == effect.source;
            });
            if (same != m_layers.end()) {
                // The running script moves out of the old program, leaving that old layer without
                // it. Only its inputs are reset to the new effect.
                started.script = std::move(same->script);
                if (std::optional<EffectError> error
                    = started.script->setInputs(effect, m_scheme)) {
                    errors.push_back(std::move(*error));
                    continue;
                }
            } else {
                EffectScript::Started script = EffectScript::start(effect, m_scheme, m_lightCount);
                if (auto *error = std::get_if<EffectError>(&script)) {
                    errors.push_back(std::move(*error));
                    continue;
                }
                started.script = std::get<std::unique_ptr<EffectScript>>(std::move(script));
            }
        }
        program.m_layers.push_back(std::move(started));
    }
    return program;
}

void PreviewProgram::setScheme(EffectColorScheme scheme, std::vector<EffectError> &errors)
{
    m_scheme = std::move(scheme);
    for (Layer &layer : m_layers) {
        // Layers without a script and parked layers are skipped; a script that rejects the new
        // inputs is parked.
        if (!layer.script || layer.parked)
            continue;
        if (std::optional<EffectError> error = layer.script->setInputs(layer.effect, m_scheme))
            park(layer, std::move(*error), errors);
    }
}

void PreviewProgram::park(Layer &layer, EffectError error, std::vector<EffectError> &errors)
{
    errors.push_back(std::move(error));
    errors.push_back(EffectError_EffectParked{layer.effect.id});
    // Each park reports two errors: the cause, then a notice that the effect is parked. render and
    // setScheme skip a parked layer.
    layer.parked = true;
}

bool PreviewProgram::renderScript(Layer &layer,
                                  const Frame &frame,
                                  std::vector<EffectError> &errors)
{
    EffectScriptPace &pace = layer.pace;
    // A pace found too slow runs the script only on frames where a trial is due, and with the
    // frame budget instead of the stop budget.
    const bool trial = pace.tooSlow();
    if (trial && !pace.trialDue(frame.index))
        return false;
    // A trial shows whether the program keeps to its budget, so it is stopped as soon as it
    // does not: a program that never ends costs little while it waits.
    EffectScript::Rendered rendered = layer.script->render(
        frame.audio, trial ? EffectScript::frameBudget() : EffectScript::stopBudget());
    if (rendered.error) {
        park(layer, std::move(*rendered.error), errors);
        return false;
    }
    if (trial) {
        pace.tried(rendered.overran, frame.index);
        // After a trial, the layer shows its output only when the pace no longer finds it too
        // slow.
        return !pace.tooSlow();
    }
    // When record reports the budget exceeded, both errors are pushed and the layer shows nothing
    // this frame.
    if (pace.record(rendered.overran, frame.index)) {
        errors.push_back(EffectError_RuntimeExceeded{layer.effect.id});
        errors.push_back(EffectError_EffectParked{layer.effect.id});
        return false;
    }
    return true;
}

LightData PreviewProgram::render(const Frame &frame, std::vector<EffectError> &errors)
{
    const std::size_t count = m_lightCount;
    std::vector<LightLevel> lights(count);
    for (Layer &layer : m_layers) {
        if (layer.parked)
            continue;
        std::vector<LightLevel> above(count);
        if (layer.script) {
            // A script that does not render this frame leaves the lights below it as they are.
            if (!renderScript(layer, frame, errors))
                continue;
            const std::vector<RgbColor> &colors = layer.script->colors();
            std::transform(colors.begin(), colors.end(), above.begin(), &levelOf);
        } else {
            const std::vector<RgbColor> bands = bandColors(layer.effect, m_scheme);
            for (std::size_t i = 0; i < count; ++i)
                above[i] = bandLight(bands, i, count, frame.index);
        }
        const LayerResponse::Adjustment adjustment = layer.response.at(frame.bindings);
        // The colour step is skipped when it would change nothing, which spares an HSV round trip
        // for every light.
        if (adjustment.changesColor()) {
            for (LightLevel &light : above)
                adjustment.apply(light.r, light.g, light.b);
        }
        const double opacity = adjustment.opacity;
        for (std::size_t i = 0; i < count; ++i) {
            LightLevel &below = lights[i];
            const LightLevel blended{blendChannel(layer.blend, below.r, above[i].r),
                                     blendChannel(layer.blend, below.g, above[i].g),
                                     blendChannel(layer.blend, below.b, above[i].b)};
            // Opacity mixes linearly: with below at 0.2, blended at 1.0 and opacity 0.5, the light
            // becomes 0.6, while opacity 0 leaves it unchanged.
            below = {below.r + (blended.r - below.r) * opacity,
                     below.g + (blended.g - below.g) * opacity,
                     below.b + (blended.b - below.b) * opacity};
        }
    }
    LightData data;
    data.lightColors.reserve(count);
    for (const LightLevel &light : lights)
        data.lightColors.push_back(
            {channelByte(light.r), channelByte(light.g), channelByte(light.b)});
    return data;
}

} // namespace quor::engine
