/*
 * Tests the transform API's curve operations: sampling a curve at evenly spaced points, the shapes
 * built from filter parameters, the mapping between parameters and curve types, new layer
 * transforms, and how the synchronous curve calls report malformed replies. The fixture's sampled
 * calls the interpolate binding directly with a range and a count, while Curve::interpolate makes
 * the fixed request of 100 points from 0 to 1; values keeps only the y of each sample. Most
 * expected numbers are worked from three keys at t 0, 0.5 and 1 sampled at eighths.
 */
#include "effect_mix_test_samples.h"
#include "quor/qbr_generated.h"
#include "quor/quor_lib.h"
#include "support/await.h"
#include "support/decode_error.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

class CurveOperations : public test::EngineTest
{
protected:
    // Returns count points from start to end inclusive; the tests below show that end may be below
    // start and that points outside the keys take the nearest key's value.
    static QList<Sample> sampled(const Curve &curve, double start, double end, quint32 count)
    {
        return test::await(
            QuorLib::instance().api().crateApiTransformCurveInterpolate(curve, start, end, count));
    }

    static QList<double> values(const QList<Sample> &samples)
    {
        QList<double> ys;
        for (const Sample &sample : samples)
            ys.append(sample.y());
        return ys;
    }
};

TEST_F(CurveOperations, EachInterpolationBetweenAndAtItsKeys)
{
    // Keys at 0, 0.5 and 1; the middle key's interpolation shapes the second segment.
    const auto threeKeys = [](const Interpolation &first, const Interpolation &second) {
        return test::curve({Key(0, 0.2, first), Key(0.5, 1.0, second), Key(1, 0.4, first)});
    };
    struct Case
    {
        const char *name;
        Curve curve;
        QList<double> expected; // at 0, 1/8, ..., 1
    };
    // Worked values: linear at 1/8 is a quarter of the way from 0.2 to 1.0, giving 0.4; cosine
    // weights that quarter by (1 - cos(pi/4)) / 2, about 0.146, giving 0.3172; Step(0.4) holds 0.2
    // at a quarter of the way and jumps to 1.0 by half-way; with the NaN key dropped the line runs
    // straight from 0.2 to 0.4, so 1/8 gives 0.225.
    const Case cases[] = {
        {"step holding",
         threeKeys(Interpolation_Step(1), Interpolation_Step(1)),
         {0.2, 0.2, 0.2, 0.2, 1.0, 1.0, 1.0, 1.0, 0.4}},
        {"step at 0.4 of the way",
         threeKeys(Interpolation_Step(0.4), Interpolation_Step(0.4)),
         {0.2, 0.2, 1.0, 1.0, 1.0, 1.0, 0.4, 0.4, 0.4}},
        {"linear",
         threeKeys(Interpolation_Linear(), Interpolation_Linear()),
         {0.2, 0.4, 0.6, 0.8, 1.0, 0.85, 0.7, 0.55, 0.4}},
        {"cosine",
         threeKeys(Interpolation_Cosine(), Interpolation_Cosine()),
         {0.2,
          0.317157287525381,
          0.6,
          0.882842712474619,
          1.0,
          0.912132034355964,
          0.7,
          0.487867965644036,
          0.4}},
        {"Catmull-Rom",
         threeKeys(Interpolation_CatmullRom(), Interpolation_CatmullRom()),
         {0.2, 0.3765625, 0.6375, 0.8796875, 1.0, 0.934375, 0.75, 0.540625, 0.4}},
        {"bezier with the keys' own values",
         threeKeys(Interpolation_Bezier(0.2), Interpolation_Bezier(1.0)),
         {0.2, 0.325, 0.6, 0.875, 1.0, 0.90625, 0.7, 0.49375, 0.4}},
        {"stroke bezier",
         threeKeys(Interpolation_StrokeBezier(0, 1), Interpolation_StrokeBezier(1, 0)),
         {0.2, 0.240625, 0.525, 0.846875, 1.0, 0.85, 0.55, 0.325, 0.4}},
        {"keys out of order",
         test::curve({Key(1, 0.4, Interpolation_Linear()),
                      Key(0, 0.2, Interpolation_Linear()),
                      Key(0.5, 1.0, Interpolation_Linear())}),
         {0.2, 0.4, 0.6, 0.8, 1.0, 0.85, 0.7, 0.55, 0.4}},
        {"a key whose t is NaN is left out",
         test::curve({Key(0, 0.2, Interpolation_Linear()),
                      Key(std::nan(""), 9, Interpolation_Linear()),
                      Key(1, 0.4, Interpolation_Linear())}),
         {0.2, 0.225, 0.25, 0.275, 0.3, 0.325, 0.35, 0.375, 0.4}},
        {"one key holds everywhere",
         test::curve({Key(0.3, 0.7, Interpolation_Linear())}),
         {0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}},
        {"no keys", test::curve({}), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Sample> samples = sampled(c.curve, 0, 1, 9);
        ASSERT_EQ(samples.size(), 9);
        for (qsizetype i = 0; i < samples.size(); ++i) {
            // x values must be exact eighths; y values may differ by 1e-12.
            EXPECT_DOUBLE_EQ(samples[i].x(), i / 8.0);
            EXPECT_NEAR(samples[i].y(), c.expected[i], 1e-12) << "at " << samples[i].x();
        }
    }
}

TEST_F(CurveOperations, InterpolateSamplesTheRequestedPoints)
{
    const Curve line = test::curve(
        {Key(0, 0, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())});
    const QList<Sample> editor = test::await(line.interpolate());
    ASSERT_EQ(editor.size(), 100) << "the editors' request: 0 to 1 in 100 points";
    EXPECT_EQ(editor.front().x(), 0.0);
    EXPECT_EQ(editor.back().x(), 1.0);
    for (qsizetype i = 1; i < editor.size(); ++i) {
        EXPECT_GT(editor[i].x(), editor[i - 1].x());
        EXPECT_DOUBLE_EQ(editor[i].y(), editor[i].x());
    }

    // A count of 0 gives no samples, a count of 1 only the start, and a reversed range runs from
    // start down to end.
    EXPECT_TRUE(sampled(line, 0, 1, 0).isEmpty());
    EXPECT_EQ(sampled(line, 0.25, 1, 1), QList<Sample>{Sample(0.25, 0.25)});
    EXPECT_EQ(sampled(line, 1, 0, 3), (QList<Sample>{Sample(1, 1), Sample(0.5, 0.5), Sample(0, 0)}));
    // Before the first key and after the last the curve holds those keys' values.
    EXPECT_EQ(sampled(line, -1, 2, 4),
              (QList<Sample>{Sample(-1, 0), Sample(0, 0), Sample(1, 1), Sample(2, 1)}));
    // A count from outside cannot make the engine allocate without bound.
    EXPECT_EQ(sampled(line, 0, 1, std::numeric_limits<quint32>::max()).size(), 10'000);
}

TEST_F(CurveOperations, FilterShapesRunMonotonicallyBetweenMinAndMax)
{
    enum class Direction { Falling, Rising };
    struct Case
    {
        const char *name;
        // The parameters read as (frequency, width, min, max), as the jump and half-way checks
        // below bear out; a low pass starts at max and ends at min, so with min above max it
        // rises.
        CurveParameters parameters;
        Direction direction;
        double first;
        double last;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"low pass", CurveParameters_LowPass(0.6, 0.1, 0, 1), Direction::Falling, 1, 0},
        {"high pass", CurveParameters_HighPass(0.4, 0.1, 0.2, 0.8), Direction::Rising, 0.2, 0.8},
        {"low pass without width",
         CurveParameters_LowPass(0.5, 0, 0.25, 0.75),
         Direction::Falling,
         0.75,
         0.25},
        {"high pass as wide as the axis",
         CurveParameters_HighPass(0.5, 1, 0, 1),
         Direction::Rising,
         0,
         1},
        {"low pass with min above max",
         CurveParameters_LowPass(0.3, 0.2, 0.9, 0.1),
         Direction::Rising,
         0.1,
         0.9},
        {"high pass cut at the axis' start",
         CurveParameters_HighPass(0.05, 0.4, 0, 1),
         Direction::Rising,
         0.5 * (1 - std::cos(std::numbers::pi * 0.15 / 0.4)),
         1},
        // A cut-off at 1 without width lets everything below 1 through.
        {"values outside 0..1 are clamped",
         CurveParameters_LowPass(2, nan, -1, 3),
         Direction::Falling,
         1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Curve curve = Curve::fromParameters(c.parameters);
        ASSERT_GE(curve.field0().size(), 2);
        EXPECT_EQ(curve.field0().front().t(), 0.0);
        EXPECT_EQ(curve.field0().back().t(), 1.0);
        const QList<double> ys = values(test::await(curve.interpolate()));
        EXPECT_NEAR(ys.front(), c.first, 1e-12);
        EXPECT_NEAR(ys.back(), c.last, 1e-12);
        for (qsizetype i = 1; i < ys.size(); ++i) {
            if (c.direction == Direction::Falling)
                EXPECT_LE(ys[i], ys[i - 1]) << "sample " << i;
            else
                EXPECT_GE(ys[i], ys[i - 1]) << "sample " << i;
        }
    }

    // Without width the fall is a clean jump at the frequency.
    const QList<double> jump = values(
        sampled(Curve::fromParameters(CurveParameters_LowPass(0.5, 0, 0.25, 0.75)), 0, 1, 5));
    // Samples fall at 0, 0.25, 0.5, 0.75 and 1; the value has already switched to min at x = 0.5.
    EXPECT_EQ(jump, (QList<double>{0.75, 0.75, 0.25, 0.25, 0.25}));
    // Half-way through the fall, the level is half-way between max and min.
    EXPECT_NEAR(sampled(Curve::fromParameters(CurveParameters_LowPass(0.6, 0.2, 0.2, 0.8)),
                        0.6,
                        0.6,
                        1)
                    .front()
                    .y(),
                0.5,
                1e-12);
}

TEST_F(CurveOperations, BandPassRisesAtAAndFallsAtB)
{
    // The rise spans 0.25 to 0.35 and the fall 0.65 to 0.75, between 0.1 and 0.9, which sets the
    // bounds checked below.
    const Curve band = Curve::fromParameters(CurveParameters_BandPass(0.3, 0.1, 0.7, 0.1, 0.1, 0.9));
    const QList<Sample> samples = sampled(band, 0, 1, 101);
    for (const Sample &sample : samples) {
        const double x = sample.x();
        SCOPED_TRACE(x);
        if (x <= 0.25 || x >= 0.75)
            EXPECT_NEAR(sample.y(), 0.1, 1e-12);
        else if (x >= 0.35 && x <= 0.65)
            EXPECT_NEAR(sample.y(), 0.9, 1e-12);
        else
            EXPECT_TRUE(sample.y() > 0.1 && sample.y() < 0.9) << sample.y();
    }
    // With 101 samples x = 0.5 is at index 50, so the first half must never fall and the second
    // must never rise.
    for (qsizetype i = 1; i <= 50; ++i)
        EXPECT_GE(samples[i].y(), samples[i - 1].y());
    for (qsizetype i = 51; i < samples.size(); ++i)
        EXPECT_LE(samples[i].y(), samples[i - 1].y());
}

TEST_F(CurveOperations, CurveTypesAndTheirDefaultParameters)
{
    // custom is the first variant but the last curve type.
    const std::pair<CurveParameters, CurveType> cases[] = {
        {CurveParameters_Custom(), CurveType::custom},
        {CurveParameters_LowPass(0, 0, 0, 0), CurveType::lowPass},
        {CurveParameters_HighPass(1, 1, 1, 1), CurveType::highPass},
        {CurveParameters_BandPass(0, 0, 0, 0, 0, 0), CurveType::bandPass},
    };
    for (const auto &[parameters, type] : cases) {
        SCOPED_TRACE(parameters.toString().toStdString());
        EXPECT_EQ(parameters.curveType(), type);
        // fromType gives back the same variant, checked here by tag only; the defaults are
        // compared in full below.
        EXPECT_EQ(CurveParameters::fromType(type).tag(), parameters.tag());
    }
    EXPECT_EQ(qint32(CurveParameters(CurveParameters_Custom()).curveType()), 3);

    // The defaults are the shapes that the curve-type chooser previews.
    EXPECT_EQ(CurveParameters::fromType(CurveType::lowPass),
              CurveParameters(CurveParameters_LowPass(0.6, 0.1, 0, 1)));
    EXPECT_EQ(CurveParameters::fromType(CurveType::highPass),
              CurveParameters(CurveParameters_HighPass(0.4, 0.1, 0, 1)));
    EXPECT_EQ(CurveParameters::fromType(CurveType::bandPass),
              CurveParameters(CurveParameters_BandPass(0.3, 0.1, 0.7, 0.1, 0, 1)));
    EXPECT_EQ(CurveParameters::fromType(CurveType::custom),
              CurveParameters(CurveParameters_Custom()));
    // Custom parameters build the straight line from (0, 0) to (1, 1).
    EXPECT_EQ(Curve::fromParameters(CurveParameters_Custom()),
              test::curve({Key(0, 0, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())}));
}

TEST_F(CurveOperations, NewTransformsFollowTheBeatOrTheirFilter)
{
    // A custom transform starts bound to the beat and targets opacity.
    const LayerTransform custom = test::await(LayerTransform::create(CurveParameters_Custom()));
    EXPECT_EQ(custom.curveParameters(), CurveParameters(CurveParameters_Custom()));
    EXPECT_EQ(custom.binding(), Binding(Binding_Beat()));
    EXPECT_EQ(custom.target(), Target::opacity);
    const QList<Key> &keys = custom.curve().field0();
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys.front().t(), 0.0);
    EXPECT_EQ(keys.back().t(), 1.0);
    EXPECT_EQ(keys.front().value(), keys.back().value()) << "the beat editor locks them together";

    const CurveParameters lowPass = CurveParameters_LowPass(0.5, 0.2, 0.1, 0.9);
    const LayerTransform filter = test::await(LayerTransform::create(lowPass));
    EXPECT_EQ(filter.curveParameters(), lowPass);
    // A filter transform's curve is exactly the one fromParameters builds.
    EXPECT_EQ(filter.curve(), Curve::fromParameters(lowPass));
}

TEST_F(CurveOperations, MalformedRepliesOfTheSynchronousCalls)
{
    const CurveParameters custom = CurveParameters_Custom();
    struct Case
    {
        const char *operation;
        const char *reply;
        std::function<void()> call;
        const char *text;
    };
    // Each case scripts a malformed reply to a synchronous call: curve type 4 is outside the four
    // types, parameters tag 4 has no variant, a curve record has an extra field, and a key has two
    // of its three fields.
    const Case cases[] = {
        {"transform__curve_parameters_curve_type",
         "[0, 4]",
         [&] { custom.curveType(); },
         "RangeError"},
        {"transform__curve_parameters_from_type",
         "[0, [4]]",
         [] { CurveParameters::fromType(CurveType::custom); },
         "unreachable"},
        {"transform__curve_from_parameters",
         "[0, [[], 1]]",
         [&] { Curve::fromParameters(custom); },
         "unexpected arr length: expect 1 but see 2"},
        {"transform__curve_from_parameters",
         "[0, [[[0, 1]]]]",
         [&] { Curve::fromParameters(custom); },
         "unexpected arr length: expect 3 but see 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        test::scriptReply(c.operation, c.reply);
        // The call must yield a decode error whose text contains the fragment.
        EXPECT_THAT(test::decodeErrorOf(c.call), testing::Optional(testing::HasSubstr(c.text)));
    }
    // A sample with three fields instead of x and y fails the async interpolate; the whole message
    // is compared here.
    test::scriptReply("transform__curve_interpolate", "[0, [[0.5, 1, 2]]]");
    EXPECT_EQ(test::decodeErrorOf([] { test::await(test::curve({}).interpolate()); }),
              "unexpected arr length: expect 2 but see 3");
}

} // namespace
