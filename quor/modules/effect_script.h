#pragma once

#include "engine_types.h"

#include <QJSValue>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QJSEngine;

namespace quor::engine {

// What a JavaScript effect hears of the music on one frame.
struct EffectAudio
{
    double low = 0;
    double lowMid = 0;
    double highMid = 0;
    double high = 0;
    bool beat = false;
    bool downbeat = false;
    double beatPhase = 0;
};

// A JavaScript effect compiled and started in a JavaScript engine of its own, for a strip of a
// fixed number of lights. The program defines render(light, params, colors, audio, time), which
// is called for every light on every frame and returns the light's colour {r, g, b}; the data
// documentation of an effect describes the arguments. The built-in helper functions are set up
// before the program runs.
//
// A script lives, runs and is destroyed on the thread that started it.
class EffectScript final
{
public:
    using Started = std::variant<std::unique_ptr<EffectScript>, EffectError>;

    // How much processor time one frame of a program may take; a frame that takes longer
    // overran. The engine's own budget, unless a test control has set another.
    static constexpr std::chrono::microseconds defaultFrameBudget{1'000'000 / 60};
    static std::chrono::microseconds frameBudget();
    // The frame and start budgets a test control sets; none for the engine's own.
    static void setBudgets(std::optional<std::chrono::microseconds> frame,
                           std::optional<std::chrono::microseconds> start);
    // A frame is stopped after this many budgets, so that a frame that is merely late still
    // shows.
    static constexpr int stopFrames = 4;
    static std::chrono::microseconds stopBudget();
    // The program's top level when it starts, and its first frame, in which the JavaScript
    // engine also compiles what render calls; by default never less than the stop budget.
    static constexpr std::chrono::microseconds defaultStartBudget{500'000};
    static std::chrono::microseconds startBudget();

    // Compiles the program, runs its top level and finds render. Otherwise gives the error that
    // kept it from starting: the compile error, the runtime error it threw or runtime exceeded.
    static Started
    start(const Effect &effect, const EffectColorScheme &scheme, std::uint32_t lightCount);

    // The compile error of the program, found by the same parser without running any of it.
    static std::optional<EffectError_CompileError> checkSyntax(const Effect &effect);

    ~EffectScript();
    EffectScript(const EffectScript &) = delete;
    EffectScript &operator=(const EffectScript &) = delete;

    const Effect &effect() const { return m_effect; }

    // The parameter values of `effect` (which has the same program) under the scheme. Gives the
    // error that stops the program, should the program's own code run and fail meanwhile.
    std::optional<EffectError> setInputs(const Effect &effect, const EffectColorScheme &scheme);

    struct Rendered
    {
        // The runtime error the program threw.
        std::optional<EffectError> error;
        // The frame took more than its budget, or was stopped. The first frame overran only when
        // it was stopped.
        bool overran = false;
    };

    // One frame, stopped once it has taken `stopAfter` (the first frame gets at least the start
    // budget). Only a frame that completes changes colors().
    Rendered render(const EffectAudio &audio, std::chrono::microseconds stopAfter);

    // A colour per light from the last frame that completed; black before the first.
    const std::vector<RgbColor> &colors() const { return m_colors; }

private:
    struct Watched
    {
        // Runtime exceeded when the budget ran out, what the work gave otherwise.
        std::optional<EffectError> error;
        std::chrono::microseconds used{};
    };

    EffectScript(const Effect &effect, std::uint32_t lightCount);

    // Runs `work`, which reaches into the JavaScript engine, under the watchdog.
    template<class Work>
    Watched watched(std::chrono::microseconds budget, Work work);

    Effect m_effect;
    std::uint32_t m_lightCount;
    std::chrono::steady_clock::time_point m_started;
    bool m_rendered = false;
    std::vector<RgbColor> m_colors;
    // Declared before the values that live in it, so that they are destroyed first.
    std::unique_ptr<QJSEngine> m_engine;
    QJSValue m_setInputs;
    QJSValue m_frame;
    QJSValue m_audio;
    QJSValue m_lights;
};

} // namespace quor::engine
