/*
 * Benchmarks effect work in two ways: the per-call cost of synchronous calls on a colour scheme
 * and on an effect, each timed by timeEachCall, and the processor share the engine spends while a
 * JavaScript effect drives a 300-light preview. The processor benchmark listens to the preview's
 * frame stream before starting the effect and waits for a first frame. It then runs the event loop
 * for five seconds and compares the process and UI-thread CPU clocks with wall time. Teardown
 * cancels the subscription before deleting and then disposing the preview.
 */
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_parameter.h"
#include "quor/fixture_preview.h"
#include "support/await.h"
#include "time_each_call.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using bench::timeEachCall;

void syncGetColor(benchmark::State &state)
{
    const EffectColorScheme scheme = EffectColorScheme::create();
    const ColorReference reference(ColorRole::secondary, ColorModifier(std::nullopt, -0.3, 120.0));
    timeEachCall(state, [&] { return scheme.getColor(reference); });
}
BENCHMARK(syncGetColor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void syncGetDataDocumentation(benchmark::State &state)
{
    const EffectColorScheme scheme = EffectColorScheme::create();
    QList<EffectParameter> parameters;
    // Five rounds of five parameter kinds give 25 parameters, each name suffixed with its round
    // number so no two names repeat.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i);
        parameters += {EffectParameter_Float("speed" + n, 0.5, 0, 1),
                       EffectParameter_Integer("count" + n, 3, 0, 10),
                       EffectParameter_Boolean("on" + n, true),
                       EffectParameter_Color("tint" + n,
                                             EffectColor_ColorReference(
                                                 ColorReference(ColorRole::primary, std::nullopt))),
                       EffectParameter_Palette("palette" + n,
                                               {EffectColor_RgbColor(RgbColor(1, 2, 3)),
                                                EffectColor_ColorReference(
                                                    ColorReference(ColorRole::wash,
                                                                   std::nullopt))})};
    }
    const Effect effect = Effect::create().copyWith({.parameters = parameters});
    timeEachCall(state, [&] { return effect.getDataDocumentation(scheme); });
}
BENCHMARK(syncGetDataDocumentation)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Reads a POSIX CPU-time clock as seconds, for example 2 s and 500,000,000 ns give 2.5.
double cpuSecondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A JavaScript effect on a 300-light preview at the engine's 30 frames a second: the share of a
// core the engine spends on it, that is the process's processor time without the UI thread's
// (which only takes the frames here), over the wall time.
void javascriptPreviewEngineCpu(benchmark::State &state)
{
    const Effect effect = Effect::create().copyWith(
        {.source = QStringLiteral(
             "function render(light, params, colors, audio, time) {\n"
             "    const x = light.position + time * params.speed;\n"
             "    const base = paletteAt([colors.primary, colors.secondary, colors.tertiary], x);\n"
             "    const level = 0.3 + 0.7 * wave(2 * x) * (1 - 0.5 * audio.beatPhase);\n"
             "    return scaleColor(base, level);\n"
             "}\n"),
         .parameters = QList<EffectParameter>{EffectParameter_Float("speed", 0.25, 0, 1)}});
    const std::shared_ptr<FixturePreview> preview = test::await(FixturePreview::create(300));
    qint64 frames = 0;
    // Listening before runEffect lets the wait below see the very first frame; the count is
    // sampled at both ends of each window.
    quor::StreamSubscription subscription
        = preview->stream().listen(nullptr, [&frames](const LightData &) { ++frames; });
    test::await(preview->runEffect(effect));
    // Waiting for a first frame keeps the preview's start-up out of the measured window.
    test::waitUntil([&] { return frames > 0; });
    for (auto _ : state) {
        const double processStart = cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID);
        const double uiStart = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID);
        const qint64 framesStart = frames;
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        // During these five seconds the UI thread only serves events, so its CPU time is what
        // taking the frames costs.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double process = cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        const double ui = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID) - uiStart;
        // For example, 1.5 s of process time with 0.2 s on the UI thread over a 5 s window gives
        // 26 percent for the engine and 4 percent for the UI.
        state.counters["engine_cpu_percent"] = 100 * (process - ui) / seconds;
        state.counters["ui_cpu_percent"] = 100 * ui / seconds;
        state.counters["frames_per_second"] = double(frames - framesStart) / seconds;
    }
    // Counting stops before the preview is deleted in the engine, and the local object is disposed
    // only after that delete has completed.
    subscription.cancel();
    test::await(preview->delete_());
    preview->dispose();
}
BENCHMARK(javascriptPreviewEngineCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
