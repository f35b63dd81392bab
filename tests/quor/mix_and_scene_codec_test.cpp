/*
 * Checks the codec for effect mixes, layers, transforms and scenes in both directions. Replies
 * arrive as nested WireValue lists and are decoded into records, and malformed replies must throw
 * with fixed texts. The records' equality, hashes and text forms are checked next. The wire layout
 * fixture then encodes records into engine-allocated C structures and reads their fields at fixed
 * byte offsets. Each structure then goes to an export that takes it over, so every read must
 * happen before that hand-off.
 */
#include "effect_mix_test_samples.h"
#include "quor/external_library.h"
#include "quor/ports.h"
#include "quor/primitive_codec.h"
#include "quor/qbr_generated.h"
#include "quor/qbr_generated_io.h"
#include "support/await.h"
#include "support/decode_error.h"
#include "support/engine.h"
#include "support/wire_layout_test.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using quor::WireValue;
using L = WireValue::List;

// A default WireValue stands for an absent optional in the replies below.
const WireValue null;

// A minimal colour scheme reply: id, name and one role entry pairing 0 with a three-item list. It
// is enough for scene decoding to read its fifth item.
WireValue schemeReply()
{
    return L{"s", "S", L{L{0, L{1, 2, 3}}}};
}

// Five items in the order the EffectMix decoder reads them: id, name, layers, scene id and fixture
// id. The fixture id is always absent here.
WireValue mixReply(const char *id, WireValue sceneId = null)
{
    return L{id, "Mix", L{}, std::move(sceneId), null};
}

TEST(MixAndSceneCodec, RepliesDecodeIntoTheirRecords)
{
    // A union reply is a tag followed by the variant's fields in order: tag 5 is strokeBezier,
    // followed by its two doubles.
    EXPECT_EQ(quor::pco_decode_interpolation(WireValue(L{5, 0.25, 0.75})),
              Interpolation(Interpolation_StrokeBezier(0.25, 0.75)));
    // Binding tag 4 is eqMidLow, whose single field is an EqBindingOption number, here 2 for
    // average2.
    EXPECT_EQ(quor::pco_decode_binding(WireValue(L{4, 2})),
              Binding(Binding_EqMidLow(EqBindingOption::average2)));
    EXPECT_EQ(quor::pco_decode_binding(WireValue(L{1})), Binding(Binding_Downbeat()));
    EXPECT_EQ(quor::pco_decode_binding(WireValue(L{9, 1, 2})), Binding(Binding_Lows()))
        << "trailing items of a union are not read";
    // Tag 3 of CurveParameters is bandPass, carrying six doubles.
    EXPECT_EQ(quor::pco_decode_curve_parameters(WireValue(L{3, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6})),
              CurveParameters(CurveParameters_BandPass(0.1, 0.2, 0.3, 0.4, 0.5, 0.6)));
    // A plain enum arrives as a bare number rather than a list.
    EXPECT_EQ(quor::pco_decode_curve_type(WireValue(3)), CurveType::custom);
    // A transform is curve, parameters, binding and target. The curve is a one-item list holding
    // its keys, each key being a time, a value and an interpolation. Then [0] is custom, [2, 5] is
    // eqHigh with average5, and 3 is hue.
    EXPECT_EQ(quor::pco_decode_layer_transform(
                  WireValue(L{L{L{L{0.0, 1.0, L{1}}}}, L{0}, L{2, 5}, 3})),
              LayerTransform(test::curve({Key(0, 1, Interpolation_Linear())}),
                             CurveParameters_Custom(),
                             Binding_EqHigh(EqBindingOption::average5),
                             Target::hue));
    // A layer is name, optional effect, transforms and a blend number, where 6 is darken.
    EXPECT_EQ(quor::pco_decode_layer(WireValue(L{"L", null, L{}, 6})),
              Layer("L", std::nullopt, {}, Blend::darken));
    // A scene id of 0 decodes as 0, not as absent; only the null item becomes nullopt.
    EXPECT_EQ(quor::pco_decode_effect_mix(mixReply("m", qint64(0))).sceneId(), qint64(0));
    EXPECT_EQ(quor::pco_decode_effect_mix(mixReply("m")).sceneId(), std::nullopt);

    // A fixture id named twice keeps its first place and takes the later value, in both maps.
    const Scene scene = quor::pco_decode_scene(WireValue(
        L{qint64(-1),
          "S",
          L{L{"a", L{null, 0.5, true}}, L{"b", L{"mb", 1.0, false}}, L{"a", L{"ma", 0.25, false}}},
          L{L{"b", mixReply("first")}, L{"b", mixReply("second")}},
          schemeReply()}));
    ASSERT_EQ(scene.fixtures().size(), 2);
    EXPECT_EQ(scene.fixtures().entries().front().first, u"a");
    EXPECT_EQ(scene.fixtures().entries().front().second,
              FixtureState(QStringLiteral("ma"), 0.25, false));
    ASSERT_EQ(scene.effectMixes().size(), 1);
    EXPECT_EQ(scene.effectMixes().find(QStringLiteral("b"))->id(), u"second");
    // A scene item is just an id and a name.
    EXPECT_EQ(quor::pco_decode_scene_item(WireValue(L{qint64(7), "Seven"})), SceneItem(7, "Seven"));
}

TEST(MixAndSceneCodec, MalformedRepliesFailWithTheirTexts)
{
    // Each case pairs a decoder call with the text its failure must carry. Record decoders check
    // their list length against a fixed count, and map entries must be pairs. An unknown union tag
    // fails with the unreachable text, and a missing variant field or an out-of-range enum number
    // fails with a RangeError.
    const test::DecodeErrorCase cases[] = {
        {"Curve of 2",
         [] {
             // A curve is a one-item list holding its keys, so a two-item list fails.
             quor::pco_decode_curve(WireValue(L{L{}, L{}}));
         },
         "unexpected arr length: expect 1 but see 2"},
        {"Key of 2",
         [] {
             quor::pco_decode_key(WireValue(L{0.0, 1.0}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"Sample of 3",
         [] {
             quor::pco_decode_sample(WireValue(L{0.0, 1.0, 2.0}));
         },
         "unexpected arr length: expect 2 but see 3"},
        {"LayerTransform of 3",
         [] {
             quor::pco_decode_layer_transform(WireValue(L{L{L{}}, L{0}, L{0}}));
         },
         "unexpected arr length: expect 4 but see 3"},
        {"Layer of 5",
         [] {
             quor::pco_decode_layer(WireValue(L{"L", null, L{}, 0, 0}));
         },
         "unexpected arr length: expect 4 but see 5"},
        {"EffectMix of 4",
         [] {
             quor::pco_decode_effect_mix(WireValue(L{"m", "M", L{}, null}));
         },
         "unexpected arr length: expect 5 but see 4"},
        {"EffectMixItem of 3",
         [] {
             quor::pco_decode_effect_mix_item(WireValue(L{"m", "M", qint64(1)}));
         },
         "unexpected arr length: expect 4 but see 3"},
        {"Scene of 4",
         [] {
             quor::pco_decode_scene(WireValue(L{qint64(1), "S", L{}, L{}}));
         },
         "unexpected arr length: expect 5 but see 4"},
        {"SceneItem of 3",
         [] {
             quor::pco_decode_scene_item(WireValue(L{qint64(1), "S", 0}));
         },
         "unexpected arr length: expect 2 but see 3"},
        {"FixtureState of 2",
         [] {
             quor::pco_decode_fixture_state(WireValue(L{null, 1.0}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"fixture entry of 3",
         [] {
             // The scene has its five items, but one fixture entry carries a third item, so the
             // pair check on map entries rejects it.
             quor::pco_decode_scene(WireValue(
                 L{qint64(1), "S", L{L{"a", L{null, 1.0, true}, 0}}, L{}, schemeReply()}));
         },
         "Expected 2 elements, got 3"},
        {"mix entry of 1",
         [] {
             quor::pco_decode_scene(WireValue(L{qint64(1), "S", L{}, L{L{"a"}}, schemeReply()}));
         },
         "Expected 2 elements, got 1"},
        {"Interpolation tag 6",
         [] {
             // Interpolation tags end at 5, so 6 fails with the unreachable text.
             quor::pco_decode_interpolation(WireValue(L{6, 0.5}));
         },
         "unreachable"},
        {"strokeBezier without field1",
         [] {
             // Tag 5 reads two fields; with only one present, the read of the second is out of
             // range.
             quor::pco_decode_interpolation(WireValue(L{5, 0.5}));
         },
         "RangeError"},
        {"CurveParameters tag 4",
         [] { quor::pco_decode_curve_parameters(WireValue(L{4})); },
         "unreachable"},
        {"Binding tag 10", [] { quor::pco_decode_binding(WireValue(L{10})); }, "unreachable"},
        {"eqLow without option", [] { quor::pco_decode_binding(WireValue(L{5})); }, "RangeError"},
        {"CurveType 4", [] { quor::pco_decode_curve_type(WireValue(4)); }, "RangeError"},
        {"Target 4", [] { quor::pco_decode_target(WireValue(4)); }, "RangeError"},
        {"EqBindingOption 6",
         [] { quor::pco_decode_eq_binding_option(WireValue(6)); },
         "RangeError"},
        {"Blend 7", [] { quor::pco_decode_blend(WireValue(7)); }, "RangeError"},
        {"Blend -1", [] { quor::pco_decode_blend(WireValue(-1)); }, "RangeError"},
    };
    test::expectDecodeErrors(cases);
}

TEST(MixAndSceneRecords, EqualityHashAndTextForms)
{
    // Keys compare their numbers as numbers: a NaN equals nothing.
    const double nan = std::nan("");
    EXPECT_NE(Key(nan, 0, Interpolation_Linear()), Key(nan, 0, Interpolation_Linear()));
    EXPECT_EQ(Key(0.5, 0, Interpolation_Step(1)), Key(0.5, 0, Interpolation_Step(1)));
    EXPECT_EQ(qHash(Key(0.5, 0, Interpolation_Step(1))), qHash(Key(0.5, 0, Interpolation_Step(1))));
    // Variants with the same field value still differ by their tag, here step versus bezier.
    EXPECT_NE(Key(0.5, 0, Interpolation_Step(1)), Key(0.5, 0, Interpolation_Bezier(1)));

    // Value records compare their lists deeply, whatever list instance holds them.
    const EffectMix mix = test::sampleMix("m");
    // Built from a fresh QList copy of the sample's layers with both optionals absent. Equality
    // and hash therefore rest on the contents, not on a shared list.
    const EffectMix same("m",
                         "Mix m",
                         QList<Layer>(mix.layers().begin(), mix.layers().end()),
                         std::nullopt,
                         std::nullopt);
    EXPECT_EQ(mix, same);
    EXPECT_EQ(qHash(mix), qHash(same));
    EXPECT_NE(mix, mix.copyWith({.sceneId = qint64(0)})) << "0 is not absent";
    // An empty string fixture id is present, so it differs from an absent one.
    EXPECT_NE(mix, mix.copyWith({.fixtureId = QString()}));
    QList<Layer> reversed = mix.layers();
    std::reverse(reversed.begin(), reversed.end());
    // Layer order counts in equality.
    EXPECT_NE(mix, mix.copyWith({.layers = reversed}));
    EXPECT_EQ(test::sampleScene(3), test::sampleScene(3));
    EXPECT_EQ(qHash(test::sampleScene(3)), qHash(test::sampleScene(3)));
    // A value record's own NaN equals the same NaN; inside a plain record it equals nothing.
    EXPECT_EQ(CurveParameters(CurveParameters_LowPass(nan, 0, 0, 1)),
              CurveParameters(CurveParameters_LowPass(nan, 0, 0, 1)));
    EXPECT_NE(test::curve({Key(0, nan, Interpolation_Linear())}),
              test::curve({Key(0, nan, Interpolation_Linear())}));

    // Pairs a text form produced by toString with the exact text it must match.
    struct Case
    {
        QString text;
        const char *expected;
    };
    quor::OrderedMap<QString, FixtureState> fixtures;
    fixtures.insert(QStringLiteral("a"), FixtureState(std::nullopt, 1, true));
    // Unions print as Type.variant(...) with unnamed fields shown as field0, and doubles keep a
    // decimal point, so 0 shows as 0.0. Enums print as Type.value, absent optionals as null and
    // maps as {key: value}.
    const Case cases[] = {
        {Interpolation(Interpolation_Linear()).toString(), "Interpolation.linear()"},
        {Interpolation(Interpolation_Step(0.5)).toString(), "Interpolation.step(field0: 0.5)"},
        {CurveParameters(CurveParameters_Custom()).toString(), "CurveParameters.custom()"},
        {CurveParameters(CurveParameters_LowPass(0.6, 0.1, 0, 1)).toString(),
         "CurveParameters.lowPass(frequency: 0.6, width: 0.1, min: 0.0, max: 1.0)"},
        {Binding(Binding_Beat()).toString(), "Binding.beat()"},
        {Binding(Binding_EqHigh(EqBindingOption::instant)).toString(),
         "Binding.eqHigh(field0: EqBindingOption.instant)"},
        {toString(CurveType::custom), "CurveType.custom"},
        {toString(Blend::dodge), "Blend.dodge"},
        {SceneItem(1, "A").toString(), "SceneItem(id: 1, name: A)"},
        {Scene(5, "S", fixtures, {}, EffectColorScheme("s", "Scheme", {})).toString(),
         "Scene(id: 5, name: S, fixtures: {a: FixtureState(effectMixId: null, brightness: 1.0, "
         "isOn: true)}, effectMixes: {}, colorScheme: EffectColorScheme(id: s, name: Scheme, "
         "roles: {}))"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

// Encodes arguments with the bridge's own encoders and reads the engine-allocated structures
// before handing them to an export, which takes them over and frees them.
class MixAndSceneWireLayout : public test::WireLayoutTest
{
protected:
    // Hands the mix to the duplicate export, which takes it over, and passes that export's result
    // to m_release.
    void release(wire_cst_effect_mix *mix)
    {
        m_release(m_wire.wire__crate__api__effect_mix__effect_mix_duplicate(mix));
    }

    // Does the same for curve parameters, through the export that builds a curve from them.
    void release(wire_cst_curve_parameters *parameters)
    {
        m_release(m_wire.wire__crate__api__transform__curve_from_parameters(parameters));
    }

    // Asynchronous exports take their arguments over as well; the reply is awaited so that
    // nothing is left running when the test ends.
    template<class Call>
    void releaseAsync(Call call)
    {
        // Set from the port's handler; the wait below keeps this local in scope until the reply
        // has set it.
        bool replied = false;
        const qint64 port = quor::openPort([&replied](quor::PortMessage) { replied = true; }, true);
        call(port);
        test::waitUntil([&] { return replied; });
    }
};

TEST_F(MixAndSceneWireLayout, MixLayersAndTransformsLieAtTheirOffsets)
{
    const LayerTransform transform(test::curve({Key(0, 0.5, Interpolation_StrokeBezier(0.25, 0.75)),
                                                Key(1, 1, Interpolation_Linear())}),
                                   CurveParameters_BandPass(0.1, 0.2, 0.3, 0.4, 0.5, 0.6),
                                   Binding_EqMidLow(EqBindingOption::average2),
                                   Target::hue);
    const QList<Layer> layers = {
        Layer("with", test::sampleEffect("fx"), {transform}, Blend::burn),
        Layer("without", std::nullopt, {}, Blend::normal),
    };
    // The boxed encoder returns a heap EffectMix laid out as follows. The id string is at 0, the
    // name at 8 and the layer list at 16. The scene id is a pointer to an int64 at 24, and the
    // fixture id pointer is at 32, null when absent.
    wire_cst_effect_mix *mix = m_encode.cst_encode_box_autoadd_effect_mix(
        EffectMix("id", "name", layers, qint64(-5), std::nullopt));
    EXPECT_EQ(text(mix, 0), "id");
    EXPECT_EQ(text(mix, 8), "name");
    EXPECT_EQ(*at<int64_t *>(mix, 24), -5);
    EXPECT_EQ(at<void *>(mix, 32), nullptr) << "absent fixtureId";

    const auto *layerList = at<wire_cst_list_layer *>(mix, 16);
    ASSERT_EQ(layerList->len, 2);
    // Layers lie 32 bytes apart: name at 0, effect pointer at 8, transform list at 16 and the
    // blend number at 24, where burn is 4.
    const char *first = reinterpret_cast<const char *>(layerList->ptr);
    EXPECT_EQ(text(first, 0), "with");
    EXPECT_NE(at<void *>(first, 8), nullptr);
    EXPECT_EQ(at<int32_t>(first, 24), 4) << "burn";
    const char *second = first + 32;
    EXPECT_EQ(text(second, 0), "without");
    EXPECT_EQ(at<void *>(second, 8), nullptr) << "absent effect";
    // An empty transform list is still a list of length 0, not a null pointer.
    EXPECT_EQ(at<wire_cst_list_layer_transform *>(second, 16)->len, 0);

    const auto *transforms = at<wire_cst_list_layer_transform *>(first, 16);
    ASSERT_EQ(transforms->len, 1);
    // Within a transform, the key list pointer is at 0 and the parameters tag at 8, with its
    // fields from 16. The binding tag is at 64, its option at 68 and the target at 72.
    const char *element = reinterpret_cast<const char *>(transforms->ptr);
    const auto *keys = at<wire_cst_list_key *>(element, 0);
    ASSERT_EQ(keys->len, 2);
    // Each key holds its time at 0, its value at 8, the interpolation tag at 16 and the
    // interpolation's two doubles at 24 and 32.
    const char *key = reinterpret_cast<const char *>(keys->ptr);
    EXPECT_EQ(at<double>(key, 8), 0.5);
    EXPECT_EQ(at<int32_t>(key, 16), 5) << "strokeBezier";
    EXPECT_EQ(at<double>(key, 24), 0.25);
    EXPECT_EQ(at<double>(key, 32), 0.75);
    EXPECT_EQ(at<double>(key + 40, 0), 1.0) << "keys lie 40 bytes apart";
    // Linear is tag 1 on the wire, matching the decode of L{1} above.
    EXPECT_EQ(at<int32_t>(key + 40, 16), 1);
    EXPECT_EQ(at<int32_t>(element, 8), 3) << "bandPass";
    const double bandPass[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    for (std::size_t i = 0; i < std::size(bandPass); ++i)
        EXPECT_EQ(at<double>(element, 16 + 8 * i), bandPass[i]) << "bandPass field " << i;
    EXPECT_EQ(at<int32_t>(element, 64), 4) << "eqMidLow";
    EXPECT_EQ(at<int32_t>(element, 68), 2) << "average2";
    EXPECT_EQ(at<int32_t>(element, 72), 3) << "hue";
    // Every read of mix and its children must come before this call, since the export takes the
    // whole tree over.
    release(mix);

    wire_cst_effect_mix *bare = m_encode.cst_encode_box_autoadd_effect_mix(
        EffectMix("", "", {}, std::nullopt, QStringLiteral("strip")));
    // An empty string is encoded as a byte list of length 0, not as a null pointer.
    EXPECT_EQ(at<wire_cst_list_prim_u_8_strict *>(bare, 0)->len, 0);
    EXPECT_EQ(at<wire_cst_list_layer *>(bare, 16)->len, 0) << "no layers";
    EXPECT_EQ(at<void *>(bare, 24), nullptr) << "absent sceneId";
    EXPECT_EQ(text(bare, 32), "strip");
    release(bare);
}

TEST_F(MixAndSceneWireLayout, ParametersAndBindingsWriteOnlyTheirVariantsFields)
{
    wire_cst_curve_parameters *custom = m_encode.cst_encode_box_autoadd_curve_parameters(
        CurveParameters_Custom());
    // The parameters tag sits at 0; custom is 0 and writes no fields.
    EXPECT_EQ(at<int32_t>(custom, 0), 0);
    release(custom);
    wire_cst_curve_parameters *lowPass = m_encode.cst_encode_box_autoadd_curve_parameters(
        CurveParameters_LowPass(0.6, 0.1, 0.25, 1));
    // lowPass is tag 1, with its four doubles at 8 through 32.
    EXPECT_EQ(at<int32_t>(lowPass, 0), 1);
    EXPECT_EQ(at<double>(lowPass, 8), 0.6);
    EXPECT_EQ(at<double>(lowPass, 16), 0.1);
    EXPECT_EQ(at<double>(lowPass, 24), 0.25);
    EXPECT_EQ(at<double>(lowPass, 32), 1.0);
    release(lowPass);

    // Filled in place on the stack rather than boxed, so it needs no release; the same struct is
    // refilled below.
    wire_cst_binding binding{};
    m_encode.cst_api_fill_to_wire_binding(Binding_Downbeat(), binding);
    EXPECT_EQ(binding.tag, 1);
    m_encode.cst_api_fill_to_wire_binding(Binding_EqHigh(EqBindingOption::average5), binding);
    // eqHigh is tag 2, with its option number at 4, where average5 is 5.
    EXPECT_EQ(at<int32_t>(&binding, 0), 2);
    EXPECT_EQ(at<int32_t>(&binding, 4), 5);
}

TEST_F(MixAndSceneWireLayout, ScenesAndTheirMapsLieAtTheirOffsets)
{
    // A fixture entry is a key string followed by a FixtureState at 8, 24 bytes in all. A mix
    // entry is a key followed by the 40-byte mix struct, 48 bytes in all.
    static_assert(sizeof(wire_cst_record_string_fixture_state) == 24);
    static_assert(offsetof(wire_cst_record_string_fixture_state, field1) == 8);
    static_assert(sizeof(wire_cst_record_string_effect_mix) == 48);
    static_assert(offsetof(wire_cst_record_string_effect_mix, field1) == 8);

    quor::OrderedMap<QString, FixtureState> fixtures;
    // Inserted as c, a, b so the encoded order can be told apart from sorted order.
    fixtures.insert(QStringLiteral("c"), FixtureState(QStringLiteral("mc"), 0.1, true));
    fixtures.insert(QStringLiteral("a"), FixtureState(std::nullopt, 1, false));
    fixtures.insert(QStringLiteral("b"), FixtureState(std::nullopt, 0, true));
    quor::OrderedMap<QString, EffectMix> mixes;
    mixes.insert(QStringLiteral("c"), EffectMix("mc", "M", {}, qint64(9), QStringLiteral("c")));
    const qint64 lowest = std::numeric_limits<qint64>::min();
    wire_cst_scene *scene = m_encode.cst_encode_box_autoadd_scene(
        Scene(lowest, "S", fixtures, mixes, test::sampleScheme("scheme")));
    // A scene is id at 0, name at 8, fixture entries at 16 and mix entries at 24. The colour
    // scheme follows inline from 32, with its id at 32 and its role list at 48.
    EXPECT_EQ(at<int64_t>(scene, 0), lowest);
    EXPECT_EQ(text(scene, 8), "S");
    const auto *states = at<wire_cst_list_record_string_fixture_state *>(scene, 16);
    ASSERT_EQ(states->len, 3);
    const char *entry = reinterpret_cast<const char *>(states->ptr);
    EXPECT_EQ(text(entry, 0), "c") << "in the map's order";
    EXPECT_EQ(text(entry, 8), "mc");
    // Brightness is narrowed to a float at 16, so 0.1 matches only as 0.1f; isOn is a single byte
    // at 20.
    EXPECT_EQ(at<float>(entry, 16), 0.1f);
    EXPECT_EQ(at<uint8_t>(entry, 20), 1);
    EXPECT_EQ(text(entry + 24, 0), "a");
    EXPECT_EQ(at<void *>(entry + 24, 8), nullptr) << "absent effectMixId";
    EXPECT_EQ(at<uint8_t>(entry + 24, 20), 0);
    EXPECT_EQ(text(entry + 48, 0), "b");
    const auto *mixList = at<wire_cst_list_record_string_effect_mix *>(scene, 24);
    ASSERT_EQ(mixList->len, 1);
    EXPECT_EQ(text(mixList->ptr, 0), "c");
    EXPECT_EQ(text(mixList->ptr, 8), "mc");
    // The mix starts 8 bytes into its entry, so its scene id pointer lies at 8 + 24.
    EXPECT_EQ(*at<int64_t *>(mixList->ptr, 8 + 24), 9);
    EXPECT_EQ(text(scene, 32), "scheme") << "the scheme inline";
    EXPECT_EQ(at<wire_cst_list_record_color_role_rgb_color *>(scene, 48)->len, 6);
    // scene_run takes the scene over and replies on the port. The wait keeps the run from
    // outliving the test.
    releaseAsync([&](qint64 port) { m_wire.wire__crate__api__scene__scene_run(port, scene); });

    wire_cst_scene *empty = m_encode.cst_encode_box_autoadd_scene(
        Scene(0, "", {}, {}, test::sampleScheme("scheme")));
    EXPECT_EQ(at<wire_cst_list_record_string_fixture_state *>(empty, 16)->len, 0);
    EXPECT_EQ(at<wire_cst_list_record_string_effect_mix *>(empty, 24)->len, 0);
    releaseAsync([&](qint64 port) { m_wire.wire__crate__api__scene__scene_run(port, empty); });

    // Both times are stored as microsecond counts, at 16 and 24, and the negative one keeps its
    // sign.
    wire_cst_effect_mix_item *item = m_encode.cst_encode_box_autoadd_effect_mix_item(
        EffectMixItem("i",
                      "I",
                      quor::UtcTime(std::chrono::microseconds(-1)),
                      quor::UtcTime(std::chrono::microseconds(1'700'000'000'000'001))));
    EXPECT_EQ(text(item, 0), "i");
    EXPECT_EQ(text(item, 8), "I");
    EXPECT_EQ(at<int64_t>(item, 16), -1);
    EXPECT_EQ(at<int64_t>(item, 24), 1'700'000'000'000'001);
    releaseAsync([&](qint64 port) {
        m_wire.wire__crate__api__effect_mix__effect_mix_item_to_json(port, item);
    });
}

} // namespace
