#include "time_each_call.h"
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_parameter.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
