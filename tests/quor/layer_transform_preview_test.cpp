#include "preview_streams.h"
#include "quor/api/effect_mix.h"
#include "quor/api/transform.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// A layer whose every light shows one colour.
Layer solidLayer(const RgbColor &color, QList<LayerTransform> transforms = {})
{
    const QString expression
        = QStringLiteral("rgb(%1, %2, %3)").arg(color.r()).arg(color.g()).arg(color.b());
    return Layer(QStringLiteral("solid"),
                 test::javascriptEffect(test::renderingEach(expression)),
                 std::move(transforms),
                 Blend::normal);
}

EffectMix mixOf(QList<Layer> layers)
{
    return EffectMix("mix", "Mix", std::move(layers), std::nullopt, std::nullopt);
}

// A transform whose curve gives `level` whatever its binding reads.
LayerTransform flatTransform(Target target, double level, Binding binding)
{
    return LayerTransform(
        Curve({Key(0, level, Interpolation_Linear()), Key(1, level, Interpolation_Linear())}),
        CurveParameters_Custom(),
        std::move(binding),
        target);
}

// A transform that passes its binding's value on unchanged.
LayerTransform followingTransform(Target target, Binding binding)
{
    return LayerTransform(
        Curve({Key(0, 0, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())}),
        CurveParameters_Custom(),
        std::move(binding),
        target);
}

// The first light's red channel over the coming frames: `count` of them, or fewer once `enough`
// holds of those seen.
QList<qint64> comingReds(const test::RunningPreview &preview,
                         qsizetype count,
                         const std::function<bool(const QList<qint64> &)> &enough = {})
{
    QList<qint64> reds;
    // Frames rendered before the last change may still be on their way.
    qsizetype from = preview.frames().count() + 2;
    test::waitUntil([&] {
        for (; from < preview.frames().count(); ++from) {
            reds.append(preview.frames().at(from).lightColors().at(0).r());
            if (reds.size() == count || (enough && enough(reds)))
                return true;
        }
        return false;
    });
    return reds;
}

std::set<qint64> distinct(const QList<qint64> &values)
{
    return {values.begin(), values.end()};
}

class LayerTransformPreview : public test::EngineTest
{};

TEST_F(LayerTransformPreview, EachTargetChangesTheLayersOutputByItsCurvesValue)
{
    const RgbColor warm(200, 100, 40);
    struct Case
    {
        const char *what;
        QList<Layer> layers;
        RgbColor expected;
    };
    const Case cases[] = {
        {"no opacity leaves the strip dark",
         {solidLayer(warm, {flatTransform(Target::opacity, 0, Binding_Beat())})},
         {0, 0, 0}},
        {"half opacity lays half of the layer over the one below",
         {solidLayer({0, 0, 200}),
          solidLayer(
              {200, 0, 0},
              {flatTransform(Target::opacity, 0.5, Binding_EqLow(EqBindingOption::average3))})},
         {100, 0, 100}},
        {"half brightness halves the colour",
         {solidLayer(warm, {flatTransform(Target::brightness, 0.5, Binding_Downbeat())})},
         {100, 50, 20}},
        {"no saturation leaves the grey of the same value",
         {solidLayer(
             warm,
             {flatTransform(Target::saturation, 0, Binding_EqHigh(EqBindingOption::instant))})},
         {200, 200, 200}},
        {"half a turn of hue gives the complementary colour",
         {solidLayer(warm, {flatTransform(Target::hue, 0.5, Binding_Lows())})},
         {40, 140, 200}},
        {"transforms of one target multiply",
         {solidLayer(warm,
                     {flatTransform(Target::brightness, 0.5, Binding_Highs()),
                      flatTransform(Target::brightness, 0.5, Binding_MidLows())})},
         {50, 25, 10}},
        {"a full curve changes nothing",
         {solidLayer(warm,
                     {flatTransform(Target::opacity, 1, Binding_Beat()),
                      flatTransform(Target::brightness, 1, Binding_Beat()),
                      flatTransform(Target::saturation, 1, Binding_Beat()),
                      flatTransform(Target::hue, 1, Binding_Beat())})},
         warm},
    };
    test::RunningPreview preview(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::await(preview->runEffectMix(mixOf(c.layers)));
        const QList<RgbColor> lights = test::allLights(3, c.expected);
        EXPECT_EQ(preview.frames().settledOn(lights), lights);
    }
}

TEST_F(LayerTransformPreview, ABoundLayerFollowsTheMusicAndAnUnboundOneHoldsStill)
{
    const QList<Binding> bindings = {
        Binding_Beat(),
        Binding_Downbeat(),
        Binding_EqLow(EqBindingOption::instant),
        Binding_EqMidLow(EqBindingOption::average2),
        Binding_Lows(),
    };
    const RgbColor grey(200, 200, 200);
    test::RunningPreview preview(2);
    for (const Binding &binding : bindings) {
        SCOPED_TRACE(binding.toString().toStdString());
        test::await(preview->runEffectMix(
            mixOf({solidLayer(grey, {followingTransform(Target::brightness, binding)})})));
        const QList<qint64> reds = comingReds(
            preview, 100, [](const QList<qint64> &seen) { return distinct(seen).size() > 1; });
        EXPECT_GT(distinct(reds).size(), 1u);
    }

    test::await(preview->runEffectMix(mixOf({solidLayer(grey)})));
    EXPECT_EQ(distinct(comingReds(preview, 20)), std::set<qint64>{200});
}

TEST_F(LayerTransformPreview, TheLongestAverageOfABandMovesTheLayerLessThanTheInstantLevel)
{
    // How far the brightness ranges over a second and a half. The slowly swelling low mids, not
    // the kick: with the tests' faster simulated clock the preview's frames fall on only three
    // points of each beat, which may all miss the kick. Both previews render the same frames of
    // the music: measured one after the other, a loaded machine could give one a quiet stretch
    // and the other a swell.
    test::RunningPreview instant(1);
    test::RunningPreview averaged(1);
    const auto follow = [](const test::RunningPreview &preview, EqBindingOption option) {
        test::await(preview->runEffectMix(mixOf(
            {solidLayer({250, 250, 250},
                        {followingTransform(Target::brightness, Binding_EqMidLow(option))})})));
        // Frames rendered before the change may still be on their way.
        return preview.frames().count() + 2;
    };
    const qsizetype instantFrom = follow(instant, EqBindingOption::instant);
    const qsizetype averagedFrom = follow(averaged, EqBindingOption::average5);
    const auto range = [](const test::RunningPreview &preview, qsizetype from) {
        preview.frames().waitFor(from + 45);
        std::set<qint64> reds;
        for (qsizetype i = from; i < from + 45; ++i)
            reds.insert(preview.frames().at(i).lightColors().at(0).r());
        return *reds.rbegin() - *reds.begin();
    };
    const qint64 instantRange = range(instant, instantFrom);
    const qint64 averagedRange = range(averaged, averagedFrom);
    // Typically two to three times as far; an average that follows the level moves as far.
    EXPECT_GT(2 * instantRange, 3 * averagedRange)
        << "instant " << instantRange << ", averaged " << averagedRange;
}

} // namespace
