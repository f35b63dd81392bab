/*
 * Builds the sample values the mix and scene tests share: curves, transforms, layers, mixes and a
 * scene. everyTransform spreads all interpolations, curve-parameter kinds, bindings and targets
 * over twelve transforms. everyLayer gives one layer per blend mode, with effects and transforms
 * varied by position. sampleMix and sampleScene build on those. All helpers are inline and build
 * new values on each call.
 */
#pragma once

#include "effect_test_samples.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture_state.h"
#include "quor/api/scene.h"
#include "quor/api/transform.h"

#include <limits>

namespace test {

inline Curve curve(QList<Key> keys)
{
    return Curve(std::move(keys));
}

// Between them: every interpolation, curve-parameter variant, binding, averaging option and target.
inline QList<LayerTransform> everyTransform()
{
    // Six keys from time 0 to 1, each with a different interpolation, so one curve exercises them
    // all.
    const Curve keys = curve({Key(0, 0.25, Interpolation_Step(0.5)),
                              Key(0.125, 0.5, Interpolation_Linear()),
                              Key(0.25, 0.75, Interpolation_Cosine()),
                              Key(0.5, 1, Interpolation_CatmullRom()),
                              Key(0.75, 0.5, Interpolation_Bezier(0.5)),
                              Key(1, 0, Interpolation_StrokeBezier(0.25, 0.75))});
    const QList<CurveParameters> parameters = {
        CurveParameters_Custom(),
        CurveParameters_LowPass(0.6, 0.1, 0, 1),
        CurveParameters_HighPass(0.4, 0.125, 0.25, 0.75),
        CurveParameters_BandPass(0.3, 0.1, 0.7, 0.2, 0.0625, 0.9375),
    };
    const QList<Binding> bindings = {
        Binding_Beat(),
        Binding_Downbeat(),
        Binding_EqHigh(EqBindingOption::instant),
        Binding_EqMidHigh(EqBindingOption::average1),
        Binding_EqMidLow(EqBindingOption::average2),
        Binding_EqLow(EqBindingOption::average3),
        Binding_EqHigh(EqBindingOption::average4),
        Binding_EqLow(EqBindingOption::average5),
        Binding_Highs(),
        Binding_MidHighs(),
        Binding_MidLows(),
        Binding_Lows(),
    };
    QList<LayerTransform> transforms;
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        // Every third transform (i = 0, 3, 6, 9) gets an empty curve. Curve parameters cycle every
        // four transforms, and targets cycle through every Target value by casting the index,
        // which assumes the enum counts up from zero.
        transforms.append(LayerTransform(i % 3 ? keys : curve({}),
                                         parameters[i % parameters.size()],
                                         bindings[i],
                                         Target(i % quor::enumCount<Target>)));
    }
    return transforms;
}

// A layer for every blend mode; the first holds an effect and every transform, the second
// neither.
inline QList<Layer> everyLayer()
{
    QList<Layer> layers;
    for (qint32 i = 0; i < quor::enumCount<Blend>; ++i) {
        // Layer 0 takes all twelve transforms and layer 1 none; layer i takes only transform i,
        // and mid gives an empty list once i passes the last transform.
        const QList<LayerTransform> transforms = i == 0   ? everyTransform()
                                                 : i == 1 ? QList<LayerTransform>()
                                                          : everyTransform().mid(i, 1);
        // Only layer 1 has no effect; every other layer embeds a sample effect with its own id,
        // "embedded-N".
        const std::optional<Effect> effect = i == 1 ? std::nullopt
                                                    : std::optional(sampleEffect(
                                                        QStringLiteral("embedded-%1").arg(i)));
        // Names count from 1, while the blend mode is the zero-based index.
        layers.append(Layer(QStringLiteral("Layer %1").arg(i + 1), effect, transforms, Blend(i)));
    }
    return layers;
}

inline EffectMix sampleMix(const QString &id, QList<Layer> layers = everyLayer())
{
    // The name is "Mix " followed by the id, and the scene and fixture are both absent; the
    // fractional-scene file test depends on that name prefix.
    return EffectMix(id, QStringLiteral("Mix ") + id, std::move(layers), std::nullopt, std::nullopt);
}

// Three fixtures, two with a mix; every number survives the 32-bit brightness unchanged.
inline Scene sampleScene(qint64 id, const QString &name = QStringLiteral("Scene"))
{
    // Fixtures are inserted out of alphabetical order (b, a, c), so a store that sorted them would
    // break equality.
    quor::OrderedMap<QString, FixtureState> fixtures;
    fixtures.insert(QStringLiteral("strip-b"), FixtureState(QStringLiteral("mix-b"), 0.25, true));
    fixtures.insert(QStringLiteral("strip-a"), FixtureState(std::nullopt, 1, false));
    fixtures.insert(QStringLiteral("strip-c"), FixtureState(QStringLiteral("mix-c"), 0, true));
    quor::OrderedMap<QString, EffectMix> mixes;
    // Only mix-c is tied back to the scene id and its fixture; mix-b keeps no scene or fixture and
    // holds layers 2 and 3 of everyLayer.
    mixes.insert(QStringLiteral("strip-c"),
                 sampleMix(QStringLiteral("mix-c"))
                     .copyWith({.sceneId = id, .fixtureId = QStringLiteral("strip-c")}));
    mixes.insert(QStringLiteral("strip-b"),
                 sampleMix(QStringLiteral("mix-b"), everyLayer().mid(1, 2)));
    return Scene(id, name, fixtures, mixes, sampleScheme(QStringLiteral("scheme")));
}

} // namespace test
