#pragma once

#include "engine_types.h"
#include "modules/binding_values.h"
#include "modules/effect_script.h"
#include "modules/effect_script_pace.h"
#include "modules/layer_response.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quor::engine {

struct PreviewLayer
{
    Effect effect;
    Blend blend;
    std::vector<LayerTransform> transforms;
};

// What a preview runs on its strip: layers from the bottom up, each changed by its transforms and
// laid over the layers below with its blend mode. A JavaScript effect runs its program. A WGSL
// effect, which this engine cannot run, draws its colour parameters and palettes in bands that move
// along the strip (the scheme's primary colour when it has none). Lives and runs on the preview
// thread.
class PreviewProgram final
{
public:
    struct Frame
    {
        // Frames since the preview started, at 30 a second.
        std::uint64_t index = 0;
        EffectAudio audio;
        BindingValues bindings;
    };

    PreviewProgram(std::uint32_t lightCount, EffectColorScheme scheme);

    // Starts `layers` under the same scheme, taking over this program's running scripts of the
    // same effect and program, which then get the new parameter values. A layer that cannot
    // start is left out and its error added to `errors`.
    PreviewProgram next(std::vector<PreviewLayer> layers, std::vector<EffectError> &errors);

    // A program whose own code fails meanwhile is parked, as when it renders.
    void setScheme(EffectColorScheme scheme, std::vector<EffectError> &errors);

    // A colour per light. A program that fails is parked: it is left out from then on, and its
    // error and the parking are added to `errors`. So is a program that keeps overrunning its
    // frame budget (runtime exceeded), until it keeps to the budget again (EffectScriptPace).
    LightData render(const Frame &frame, std::vector<EffectError> &errors);

private:
    struct Layer
    {
        Effect effect;
        Blend blend;
        LayerResponse response;
        std::unique_ptr<EffectScript> script;
        bool parked = false;
        EffectScriptPace pace;
    };

    static void park(Layer &layer, EffectError error, std::vector<EffectError> &errors);
    // Runs the layer's program for the frame; false when it shows nothing on it.
    static bool renderScript(Layer &layer, const Frame &frame, std::vector<EffectError> &errors);

    std::uint32_t m_lightCount;
    EffectColorScheme m_scheme;
    std::vector<Layer> m_layers;
};

} // namespace quor::engine
