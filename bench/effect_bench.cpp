#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_parameter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times each synchronous call on its own and reports the median and the 99th percentile, as the
// pages feel them: a colour panel resolves 25 to 54 colours and the effect editor asks for the
// documentation after every edit, all on the UI thread.
template<class Call>
void timeEachCall(benchmark::State &state, Call call)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(call());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::size_t(double(micros.size() - 1) * 0.99)];
}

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

} // namespace
