/*
 * Tests the effect codec by decoding replies into effect records, rejecting malformed replies with
 * set texts, comparing records by equality, hash and text form, and checking the byte layout of
 * the wire structures made by the encoders. Decoder tests build WireValue lists by hand. The
 * WireLayout fixture encodes records with the bridge's encoders, reads fields at fixed byte
 * offsets through at<>, and then passes each structure to a synchronous export. That export takes
 * the structure over, so no test reads or frees it afterwards.
 */
#include "effect_test_samples.h"
#include "quor/external_library.h"
#include "quor/primitive_codec.h"
#include "quor/qbr_generated.h"
#include "quor/qbr_generated_io.h"
#include "support/decode_error.h"
#include "support/engine.h"
#include "support/wire_layout_test.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using quor::WireValue;
using L = WireValue::List;

// Line numbers travel as a typed list of 32-bit integers.
WireValue lines(std::vector<qint32> values)
{
    return WireValue(quor::TypedList(std::move(values)));
}

TEST(EffectCodec, RepliesDecodeIntoTheirRecords)
{
    // Tag 0 is a compile error made of an effect id, a message and line numbers, and an empty line
    // list is allowed.
    EXPECT_EQ(quor::pco_decode_effect_error(WireValue(L{0, "fx", "bad", lines({3, 5})})),
              EffectError(EffectError_CompileError("fx", "bad", {3, 5})));
    EXPECT_EQ(quor::pco_decode_effect_error(WireValue(L{0, "fx", "bad", lines({})})),
              EffectError(EffectError_CompileError("fx", "bad", {})));
    // Tag 4 reads only the effect id, and the trailing "extra" is ignored.
    EXPECT_EQ(quor::pco_decode_effect_error(WireValue(L{4, "fx", "extra"})),
              EffectError(EffectError_EffectParked("fx")));

    // A role named twice keeps its later colour.
    const EffectColorScheme scheme = quor::pco_decode_effect_color_scheme(
        WireValue(L{"s", "Scheme", L{L{0, L{1, 2, 3}}, L{1, L{4, 5, 6}}, L{0, L{7, 8, 9}}}}));
    // Three entries name only two roles, so the map keeps two.
    EXPECT_EQ(scheme.roles().size(), 2);
    // The default passed to value() is only returned when primary is missing; 7, 8, 9 come from
    // the third entry, which overrides the first.
    EXPECT_EQ(scheme.roles().value(ColorRole::primary, RgbColor(0, 0, 0)), RgbColor(7, 8, 9));

    // Times arrive as integer microseconds.
    EXPECT_EQ(quor::pco_decode_effect_item(WireValue(L{"id", "Name", true, qint64(1), qint64(2)})),
              EffectItem("id",
                         "Name",
                         true,
                         quor::UtcTime(std::chrono::microseconds(1)),
                         quor::UtcTime(std::chrono::microseconds(2))));
}

TEST(EffectCodec, MalformedRepliesFailWithTheirTexts)
{
    const test::DecodeErrorCase cases[] = {
        {"Effect of 5",
         [] {
             // Effect records need exactly six items, so both five here and seven below fail.
             quor::pco_decode_effect(WireValue(L{"id", WireValue(), "n", 0, "s"}));
         },
         "unexpected arr length: expect 6 but see 5"},
        {"Effect of 7",
         [] {
             quor::pco_decode_effect(WireValue(L{"id", WireValue(), "n", 0, "s", L{}, 1}));
         },
         "unexpected arr length: expect 6 but see 7"},
        {"EffectItem of 4",
         [] {
             quor::pco_decode_effect_item(WireValue(L{"id", "n", true, 1}));
         },
         "unexpected arr length: expect 5 but see 4"},
        {"EffectColorScheme of 2",
         [] {
             quor::pco_decode_effect_color_scheme(WireValue(L{"id", "n"}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"roles entry of 3",
         [] {
             // A map entry must be a pair, and this case fails with a different text from a record
             // length error.
             quor::pco_decode_effect_color_scheme(WireValue(L{"id", "n", L{L{0, L{1, 2, 3}, 9}}}));
         },
         "Expected 2 elements, got 3"},
        {"RgbColor of 4",
         [] {
             quor::pco_decode_rgb_color(WireValue(L{1, 2, 3, 4}));
         },
         "unexpected arr length: expect 3 but see 4"},
        {"ColorReference of 1",
         [] { quor::pco_decode_color_reference(WireValue(L{0})); },
         "unexpected arr length: expect 2 but see 1"},
        {"ColorModifier of 2",
         [] {
             quor::pco_decode_color_modifier(WireValue(L{WireValue(), 0.5}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"updateEmbeddedInstances pair of 3",
         [] {
             // Records of two integers use the same pair check as map entries.
             quor::pco_decode_record_i_64_i_64(WireValue(L{1, 2, 3}));
         },
         "Expected 2 elements, got 3"},
        {"EffectError tag 5",
         [] {
             quor::pco_decode_effect_error(WireValue(L{5, "fx"}));
         },
         "unreachable"},
        {"EffectError without lineNumbers",
         [] {
             // Unions are not length-checked up front, so a short variant fails with RangeError
             // rather than an arr-length text.
             quor::pco_decode_effect_error(WireValue(L{1, "fx", "bad"}));
         },
         "RangeError"},
        {"EffectParameter tag 5",
         [] {
             quor::pco_decode_effect_parameter(WireValue(L{5, "p"}));
         },
         "unreachable"},
        {"EffectColor tag 2",
         [] {
             quor::pco_decode_effect_color(WireValue(L{2, L{1, 2, 3}}));
         },
         "unreachable"},
        {"EffectRuntime 2", [] { quor::pco_decode_effect_runtime(WireValue(2)); }, "RangeError"},
        {"ColorRole 7", [] { quor::pco_decode_color_role(WireValue(7)); }, "RangeError"},
        {"integer parameter as doubles",
         [] {
             // Tag 3 wants integers, and a double is not accepted even when it is a whole number.
             quor::pco_decode_effect_parameter(WireValue(L{3, "p", 1.0, 0.0, 2.0}));
         },
         "type 'double' is not a subtype of type 'int'"},
        {"parameter inside an effect",
         [] {
             // A bad nested parameter fails the whole outer effect decode with the inner text.
             quor::pco_decode_effect(WireValue(L{"id", WireValue(), "n", 0, "s", L{L{9, "p"}}}));
         },
         "unreachable"},
    };
    test::expectDecodeErrors(cases);
}

TEST(EffectRecords, EqualityHashAndTextForms)
{
    // sampleEffect builds equal effects for the same id, which lets equality and hash be compared
    // on separate objects.
    const Effect effect = test::sampleEffect("fx");
    EXPECT_EQ(effect, test::sampleEffect("fx"));
    EXPECT_EQ(qHash(effect), qHash(test::sampleEffect("fx")));
    QList<EffectParameter> reversed = test::everyParameter();
    std::reverse(reversed.begin(), reversed.end());
    // Parameter lists compare in order, so reversing them changes equality.
    EXPECT_NE(effect, effect.copyWith({.parameters = reversed}));

    const EffectParameter paletteAb = EffectParameter_Palette("p",
                                                              {test::rgb(1, 2, 3),
                                                               test::rgb(4, 5, 6)});
    const EffectParameter paletteBa = EffectParameter_Palette("p",
                                                              {test::rgb(4, 5, 6),
                                                               test::rgb(1, 2, 3)});
    // Palette colours also compare in order.
    EXPECT_NE(paletteAb, paletteBa);

    const quor::UtcTime t1(std::chrono::microseconds(10));
    const quor::UtcTime t2(std::chrono::microseconds(20));
    EXPECT_EQ(EffectItem("a", "A", true, t1, t2), EffectItem("a", "A", true, t1, t2));
    EXPECT_EQ(qHash(EffectItem("a", "A", true, t1, t2)), qHash(EffectItem("a", "A", true, t1, t2)));
    EXPECT_NE(EffectItem("a", "A", true, t1, t2), EffectItem("a", "A", false, t1, t2));

    // Schemes compare their roles whatever the order.
    quor::OrderedMap<ColorRole, RgbColor> forward;
    // forward inserts primary then wash, and backward inserts them the other way round.
    forward.insert(ColorRole::primary, RgbColor(1, 1, 1));
    forward.insert(ColorRole::wash, RgbColor(2, 2, 2));
    quor::OrderedMap<ColorRole, RgbColor> backward;
    backward.insert(ColorRole::wash, RgbColor(2, 2, 2));
    backward.insert(ColorRole::primary, RgbColor(1, 1, 1));
    EXPECT_EQ(EffectColorScheme("s", "S", forward), EffectColorScheme("s", "S", backward));
    EXPECT_EQ(qHash(EffectColorScheme("s", "S", forward)),
              qHash(EffectColorScheme("s", "S", backward)));

    // Pairs a produced text form with the text it must match.
    struct Case
    {
        QString text;
        const char *expected;
    };
    const Case cases[] = {
        {Effect("id",
                std::nullopt,
                "Glow",
                EffectRuntime::wgsl,
                "src",
                {EffectParameter_Boolean("on", true)})
             .toString(),
         "Effect(id: id, embeddedFrom: null, name: Glow, runtime: EffectRuntime.wgsl, source: src, "
         "parameters: [EffectParameter.boolean(name: on, value: true)])"},
        {EffectParameter(EffectParameter_Float("speed", 0.5, 0.0, 1.0)).toString(),
         "EffectParameter.float(name: speed, value: 0.5, min: 0.0, max: 1.0)"},
        {EffectParameter(EffectParameter_Integer("n", 3, 0, 10)).toString(),
         "EffectParameter.integer(name: n, value: 3, min: 0, max: 10)"},
        {EffectParameter(EffectParameter_Palette("p", {})).toString(),
         "EffectParameter.palette(name: p, colors: [])"},
        {EffectError(EffectError_CompileError("fx", "bad", {2})).toString(),
         "EffectError.compileError(effectId: fx, message: bad, lineNumbers: [2])"},
        {EffectError(EffectError_RuntimeExceeded("fx")).toString(),
         "EffectError.runtimeExceeded(effectId: fx)"},
        {EffectColor(test::reference(ColorRole::spot)).toString(),
         "EffectColor.colorReference(field0: ColorReference(role: ColorRole.spot, modifier: "
         "null))"},
        {EffectColorScheme("s", "S", forward).toString(),
         "EffectColorScheme(id: s, name: S, roles: {ColorRole.primary: RgbColor(r: 1, g: 1, b: 1), "
         "ColorRole.wash: RgbColor(r: 2, g: 2, b: 2)})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
    // what() gives the same text as the error's text form.
    EXPECT_STREQ(EffectError(EffectError_EffectParked("fx")).what(),
                 "EffectError.effectParked(effectId: fx)");
}

// Encodes arguments with the bridge's own encoders and reads the engine-allocated structures
// before handing them to a synchronous export, which takes them over and frees them.
class WireLayout : public test::WireLayoutTest
{
protected:
    // Passes the effect and a newly encoded scheme to the export, which takes both over, and hands
    // its result to m_release.
    void releaseEffect(wire_cst_effect *effect)
    {
        m_release(m_wire.wire__crate__api__effect__effect_get_data_documentation(
            effect, m_encode.cst_encode_box_autoadd_effect_color_scheme(test::sampleScheme("s"))));
    }
};

TEST_F(WireLayout, EffectFieldsLieAtTheirOffsets)
{
    // Each entry is an int32 role followed by colour bytes at offset 4, 8 bytes in total.
    static_assert(sizeof(wire_cst_record_color_role_rgb_color) == 8);
    static_assert(offsetof(wire_cst_record_color_role_rgb_color, field1) == 4);

    // The integer bounds 2^31 and -2^40 do not fit in int32, and the colour value 300 does not fit
    // in a byte.
    const QList<EffectParameter> parameters = {
        EffectParameter_Boolean("on", true),
        EffectParameter_Integer("n", qint64(1) << 31, -(qint64(1) << 40), 7),
        EffectParameter_Float("f", 0.1, -1, 1),
        EffectParameter_Palette("empty", {}),
        EffectParameter_Palette("one", {test::rgb(300, 0, 1)}),
        EffectParameter_Color("c", test::reference(ColorRole::custom)),
    };
    wire_cst_effect *effect = m_encode.cst_encode_box_autoadd_effect(
        Effect("id", std::nullopt, "", EffectRuntime::javascript, "src", parameters));
    // Effect fields sit at offsets 8, 16, 24, 32 and 40: embeddedFrom, name, runtime, source and
    // parameters.
    EXPECT_EQ(at<void *>(effect, 8), nullptr) << "absent embeddedFrom";
    EXPECT_EQ(at<wire_cst_list_prim_u_8_strict *>(effect, 16)->len, 0) << "empty name";
    EXPECT_EQ(at<int32_t>(effect, 24), 1) << "runtime index";
    EXPECT_EQ(text(at<wire_cst_list_prim_u_8_strict *>(effect, 32)), "src");

    const auto *list = at<wire_cst_list_effect_parameter *>(effect, 40);
    ASSERT_EQ(list->len, 6);
    // Each parameter takes 32 bytes, with its tag at 0 and its fields starting at 16.
    const char *first = reinterpret_cast<const char *>(list->ptr);
    EXPECT_EQ(at<int32_t>(first, 0), 4) << "boolean tag";
    EXPECT_EQ(at<uint8_t>(first, 16), 1) << "true";
    const char *integer = first + 32;
    EXPECT_EQ(at<int32_t>(integer, 0), 3);
    // Out-of-range integers clamp to the 32-bit range instead of wrapping to the other sign.
    EXPECT_EQ(at<int32_t>(integer, 16), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(at<int32_t>(integer, 20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(at<int32_t>(integer, 24), 7);
    const char *number = first + 64;
    // Float parameters are stored as 32-bit floats, so 0.1 is compared as 0.1f.
    EXPECT_EQ(at<float>(number, 16), 0.1f);
    EXPECT_EQ(at<float>(number, 20), -1.0f);
    EXPECT_EQ(at<wire_cst_list_effect_color *>(first + 96, 16)->len, 0) << "empty palette";
    // The one palette colour is a tagged value whose RGB is boxed at offset 8.
    const auto *colors = at<wire_cst_list_effect_color *>(first + 128, 16);
    ASSERT_EQ(colors->len, 1);
    EXPECT_EQ(at<int32_t>(colors->ptr, 0), 0) << "rgbColor tag";
    const auto *boxedRgb = at<wire_cst_rgb_color *>(colors->ptr, 8);
    // 300 keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(boxedRgb->r, 44);
    EXPECT_EQ(boxedRgb->b, 1);
    const auto *color = at<wire_cst_effect_color *>(first + 160, 16);
    EXPECT_EQ(at<int32_t>(color, 0), 1) << "colorReference tag";
    // ColorRole::custom has index 6.
    EXPECT_EQ(at<int32_t>(at<wire_cst_color_reference *>(color, 8), 0), 6) << "custom";
    releaseEffect(effect);

    wire_cst_effect *embedded = m_encode.cst_encode_box_autoadd_effect(
        Effect("id", QStringLiteral("lib"), "n", EffectRuntime::wgsl, "", {}));
    // Once set, embeddedFrom is a text pointer at offset 8 instead of null.
    EXPECT_EQ(text(at<wire_cst_list_prim_u_8_strict *>(embedded, 8)), "lib");
    EXPECT_EQ(at<int32_t>(embedded, 24), 0);
    releaseEffect(embedded);
}

TEST_F(WireLayout, ColoursLieAtTheirOffsets)
{
    quor::OrderedMap<ColorRole, RgbColor> roles;
    // wash is inserted first, so it is encoded first.
    roles.insert(ColorRole::wash, RgbColor(300, 1, 2));
    roles.insert(ColorRole::primary, RgbColor(3, 4, 5));
    wire_cst_effect_color_scheme *scheme = m_encode.cst_encode_box_autoadd_effect_color_scheme(
        EffectColorScheme("s", "S", roles));
    const auto *entries = at<wire_cst_list_record_color_role_rgb_color *>(scheme, 16);
    ASSERT_EQ(entries->len, 2);
    const char *entry = reinterpret_cast<const char *>(entries->ptr);
    // wash has index 5, and the map keeps insertion order rather than sorting by index.
    EXPECT_EQ(at<int32_t>(entry, 0), 5) << "wash first, in the map's order";
    EXPECT_EQ(at<uint8_t>(entry, 4), 44) << "300 keeps its low 8 bits";
    EXPECT_EQ(at<uint8_t>(entry, 6), 2);
    // The second entry starts at byte 8: role 0 is primary, and its green byte is at 8 + 5 = 13.
    EXPECT_EQ(at<int32_t>(entry, 8), 0);
    EXPECT_EQ(at<uint8_t>(entry, 13), 4);

    wire_cst_color_reference *plain = m_encode.cst_encode_box_autoadd_color_reference(
        ColorReference(ColorRole::tertiary, std::nullopt));
    // ColorRole::tertiary has index 2.
    EXPECT_EQ(at<int32_t>(plain, 0), 2);
    EXPECT_EQ(at<void *>(plain, 8), nullptr) << "absent modifier";
    // The export takes over both scheme and plain, so neither is used again.
    m_release(m_wire.wire__crate__api__effect_color__effect_color_scheme_get_color(scheme, plain));

    wire_cst_color_reference *modified = m_encode.cst_encode_box_autoadd_color_reference(
        ColorReference(ColorRole::spot, ColorModifier(std::nullopt, 0.1, -120.0)));
    // A modifier holds three float pointers at 0, 8 and 16, and the absent first one is null.
    const auto *modifier = at<wire_cst_color_modifier *>(modified, 8);
    EXPECT_EQ(at<float *>(modifier, 0), nullptr);
    EXPECT_EQ(*at<float *>(modifier, 8), 0.1f);
    EXPECT_EQ(*at<float *>(modifier, 16), -120.0f);
    m_release(m_wire.wire__crate__api__effect_color__effect_color_scheme_get_color(
        m_encode.cst_encode_box_autoadd_effect_color_scheme(EffectColorScheme("s", "S", {})),
        modified));
}

} // namespace
