#pragma once

#include "quor/api/effect.h"
#include "quor/api/effect_mix.h"
#include "quor/api/transform.h"
#include "support/await.h"

#include <QPointF>

// The middle key of every layer's first filter, in plot coordinates.
inline constexpr QPointF mixBenchKey(0.5, 0.8);

// A mix of eight layers, each with its own copy of a library effect with a few parameters and
// three filters: a custom beat curve on brightness, a low pass on a band's average for opacity and
// a band pass on a band for hue.
inline EffectMix mixBenchMix()
{
    const LayerTransform beat(Curve({Key(0, 0.2, Interpolation_Cosine()),
                                     Key(mixBenchKey.x(), mixBenchKey.y(), Interpolation_Cosine()),
                                     Key(1, 0.2, Interpolation_Cosine())}),
                              CurveParameters_Custom(),
                              Binding_Beat(),
                              Target::brightness);
    const CurveParameters_LowPass lowPass(0.5, 0.2, 0.1, 0.9);
    const LayerTransform lows(Curve::fromParameters(lowPass),
                              lowPass,
                              Binding_EqLow(EqBindingOption::average2),
                              Target::opacity);
    const CurveParameters_BandPass bandPass(0.3, 0.1, 0.7, 0.1, 0, 1);
    const LayerTransform highs(Curve::fromParameters(bandPass),
                               bandPass,
                               Binding_EqMidHigh(EqBindingOption::instant),
                               Target::hue);
    QList<Layer> layers;
    for (int i = 0; i < 8; ++i) {
        const Effect effect = Effect::create().copyWith(
            {.name = QStringLiteral("Bench %1").arg(i),
             .parameters = QList<EffectParameter>{
                 EffectParameter_Color(
                     QStringLiteral("Tint"),
                     EffectColor_ColorReference(ColorReference(ColorRole::primary, std::nullopt))),
                 EffectParameter_Float(QStringLiteral("Speed"), 0.4, 0, 1)}});
        test::await(effect.write());
        layers.append(Layer(QStringLiteral("Layer %1").arg(i),
                            test::await(effect.embed()),
                            {beat, lows, highs},
                            i % 2 ? Blend::screen : Blend::normal));
    }
    return EffectMix::create().copyWith({.name = QStringLiteral("Bench"), .layers = layers});
}
