/*
 * Tests the bridge's decoders and encoders for fixture records. Replies built as nested WireValue
 * lists are decoded into Fixture, MappedDevice, StripFixture, Rect and LightData and compared with
 * records built directly, and malformed replies are checked for their error texts. Record
 * equality, hashing and text forms are checked next. FixtureWireLayout then encodes records with
 * the bridge's encoders and reads the raw structures at fixed byte offsets before handing them to
 * engine exports. Unsigned values at and above the signed 64-bit maximum are used throughout, so
 * any signed/unsigned mix-up shows.
 */
#include "effect_test_samples.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_preview.h"
#include "quor/api/strip_fixture.h"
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
#include <limits>

namespace {

using quor::WireValue;
using L = WireValue::List;

// All ones, which as a signed Int64 on the wire is -1; the replies below write it that way.
constexpr quint64 fixtureU64Max = std::numeric_limits<quint64>::max();
// Above the signed maximum: travels as a negative Int64 with the same bits.
constexpr quint64 high = (quint64(1) << 63) + 5;

// The first rect is the device rect, placed at column x, and the second is the fixture rect at the
// origin, both width wide and one row high. The extra flag is always false here.
MappedDevice mapping(const QString &deviceId, quint64 x, quint64 width, bool flipped = false)
{
    return MappedDevice(deviceId, Rect(x, 0, width, 1), Rect(0, 0, width, 1), flipped, false);
}

// A mapping whose engine-kept values are all unusual, so that any value rebuilt or dropped on
// the way shows.
MappedDevice oddMapping()
{
    // Both flags are true, and each rect holds high and the all-ones maximum in different fields.
    // This matches the "odd" reply in RepliesDecodeIntoTheirRecords field by field.
    return MappedDevice(
        "odd", Rect(high, 7, fixtureU64Max, 9), Rect(3, high, 11, fixtureU64Max), true, true);
}

// Width all ones and height high cover both unsigned extremes. The default list puts oddMapping
// first, so an order check can reverse it.
Fixture sampleFixture(QList<MappedDevice> mapped = {oddMapping(), mapping("b", 0, 30)})
{
    return Fixture("fixture-id", "Strip", fixtureU64Max, high, std::move(mapped));
}

// A Rect reply is four Int64 values in the order x, y, width, height. Callers pass qint64(high)
// and -1 to write the unsigned values by their bits.
L rectReply(qint64 x, qint64 y, qint64 width, qint64 height)
{
    return L{x, y, width, height};
}

TEST(FixtureCodec, RepliesDecodeIntoTheirRecords)
{
    // qint64(high) turns 2^63+5 into a negative number and -1 stands for fixtureU64Max; decoding
    // must give back the unsigned values of oddMapping.
    const L odd{"odd",
                rectReply(qint64(high), 7, -1, 9),
                rectReply(3, qint64(high), 11, -1),
                true,
                true};
    const L fixture{"fixture-id",
                    "Strip",
                    qint64(-1),
                    qint64(high),
                    L{odd, L{"b", rectReply(0, 0, 30, 1), rectReply(0, 0, 30, 1), false, false}}};
    // A fixture reply has five entries: id, name, width, height and the list of mapping replies.
    EXPECT_EQ(quor::pco_decode_fixture(WireValue(fixture)), sampleFixture());
    // A StripFixture reply is a one-entry list that wraps the fixture reply.
    EXPECT_EQ(quor::pco_decode_strip_fixture(WireValue(L{fixture})), StripFixture(sampleFixture()));
    EXPECT_EQ(quor::pco_decode_mapped_device(WireValue(odd)), oddMapping());
    // An empty mapping list decodes to a fixture with no mapped devices rather than failing.
    EXPECT_EQ(quor::pco_decode_fixture(WireValue(L{"e", "Empty", 0, 1, L{}})).mappedDevices().size(),
              0);

    // LightData is a one-entry list whose single entry is the list of colour triples; here there
    // are two colours, the second being (255, 0, 128).
    const LightData frame = quor::pco_decode_light_data(WireValue(L{L{L{1, 2, 3}, L{255, 0, 128}}}));
    ASSERT_EQ(frame.lightColors().size(), 2);
    EXPECT_EQ(frame.lightColors().at(1), RgbColor(255, 0, 128));
    EXPECT_TRUE(quor::pco_decode_light_data(WireValue(L{L{}})).lightColors().isEmpty());
}

TEST(FixtureCodec, MalformedRepliesFailWithTheirTexts)
{
    const L rect = rectReply(0, 0, 1, 1);
    const L device{"d", rect, rect, false, false};
    const L fixture{"f", "F", 1, 1, L{}};
    // Each case names a decode, runs it in a lambda and gives text expected in its failure;
    // expectDecodeErrors checks them all.
    const test::DecodeErrorCase cases[] = {
        {"Fixture of 4",
         [] {
             quor::pco_decode_fixture(WireValue(L{"f", "F", 1, 1}));
         },
         "unexpected arr length: expect 5 but see 4"},
        {"MappedDevice of 6",
         [&] {
             quor::pco_decode_mapped_device(WireValue(L{"d", rect, rect, false, false, 0}));
         },
         "unexpected arr length: expect 5 but see 6"},
        {"Rect of 3",
         [] {
             quor::pco_decode_rect(WireValue(L{0, 0, 1}));
         },
         "unexpected arr length: expect 4 but see 3"},
        {"Rect inside a mapping",
         [&] {
             // The outer fixture and mapping are well formed. Only the inner device rect has five
             // entries, so the error comes from the nested decode.
             quor::pco_decode_fixture(
                 WireValue(L{"f", "F", 1, 1, L{L{"d", L{0, 0, 1, 1, 1}, rect, false, false}}}));
         },
         "unexpected arr length: expect 4 but see 5"},
        {"StripFixture of 2",
         [&] {
             quor::pco_decode_strip_fixture(WireValue(L{fixture, fixture}));
         },
         "unexpected arr length: expect 1 but see 2"},
        {"LightData of 2",
         [] {
             quor::pco_decode_light_data(WireValue(L{L{}, L{}}));
         },
         "unexpected arr length: expect 1 but see 2"},
        {"handle of 1",
         [] { quor::pco_decode_FixturePreview(WireValue(L{qint64(4096)})); },
         "unexpected arr length: expect 2 but see 1"},
        {"width as text",
         [] {
             // The width arrives as the text "1" instead of an integer, so the failure is a type
             // mismatch rather than a length mismatch.
             quor::pco_decode_fixture(WireValue(L{"f", "F", "1", 1, L{}}));
         },
         "is not a subtype of type"},
    };
    test::expectDecodeErrors(cases);
}

TEST(FixtureRecords, EqualityHashAndTextForms)
{
    // Each call builds a fresh fixture, so these checks compare separately built records by value.
    EXPECT_EQ(sampleFixture(), sampleFixture());
    EXPECT_EQ(qHash(sampleFixture()), qHash(sampleFixture()));
    // The same two mappings in reverse order give a fixture that differs only in mapping order.
    QList<MappedDevice> reversed = sampleFixture().mappedDevices();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_NE(sampleFixture(), sampleFixture(reversed)) << "mappings compare in order";
    // copyWith with only the name set changes the name, and, as the next check shows, keeps the
    // mapping list.
    EXPECT_NE(sampleFixture(), sampleFixture().copyWith({.name = QStringLiteral("Renamed")}));
    EXPECT_EQ(sampleFixture().copyWith({.name = QStringLiteral("Renamed")}).mappedDevices(),
              sampleFixture().mappedDevices());

    // Plain records compare their fields by value; a list field by identity.
    EXPECT_EQ(oddMapping(), oddMapping());
    EXPECT_EQ(qHash(oddMapping()), qHash(oddMapping()));
    EXPECT_NE(mapping("a", 0, 3), mapping("a", 0, 3, true));
    const QList<RgbColor> colors{RgbColor(1, 2, 3)};
    // Both sides share the one colors list. The next check builds an equal list separately and
    // expects inequality, because list fields compare by identity.
    EXPECT_EQ(LightData(colors), LightData(colors));
    EXPECT_NE(LightData(colors), LightData(QList<RgbColor>{RgbColor(1, 2, 3)}));

    // Width and height print as unsigned decimals: all ones as 18446744073709551615, and high as
    // 2^63 + 5 = 9223372036854775813.
    EXPECT_TRUE(sampleFixture().toString().startsWith(
        u"Fixture(id: fixture-id, name: Strip, width: 18446744073709551615, height: "
        "9223372036854775813, mappedDevices: ["))
        << sampleFixture().toString().toStdString();
    EXPECT_EQ(StripFixture(Fixture("i", "N", 2, 1, {})).toString(),
              u"StripFixture(fixture: Fixture(id: i, name: N, width: 2, height: 1, "
              "mappedDevices: []))");
}

// Encodes arguments with the bridge's own encoders and reads the engine-allocated structures
// before an export takes them over.
class FixtureWireLayout : public test::WireLayoutTest
{
protected:
    // A Rect lies as four consecutive 8-byte unsigned fields, x, y, width and height, starting at
    // offset.
    static void expectRect(const char *base, std::size_t offset, const Rect &rect)
    {
        EXPECT_EQ(at<quint64>(base, offset), rect.x());
        EXPECT_EQ(at<quint64>(base, offset + 8), rect.y());
        EXPECT_EQ(at<quint64>(base, offset + 16), rect.width());
        EXPECT_EQ(at<quint64>(base, offset + 24), rect.height());
    }

    // A fixture as it lies at `base`, inline or boxed.
    void expectFixture(const void *base, const Fixture &fixture)
    {
        // Layout read here: id and name as text at 0 and 8, width and height at 16 and 24, and a
        // pointer to the mapping list at 32. Together these give the 40 bytes asserted in the
        // test.
        EXPECT_EQ(text(base, 0), fixture.id().toUtf8());
        EXPECT_EQ(text(base, 8), fixture.name().toUtf8());
        EXPECT_EQ(at<quint64>(base, 16), fixture.width());
        EXPECT_EQ(at<quint64>(base, 24), fixture.height());
        const auto *list = at<const wire_cst_list_mapped_device *>(base, 32);
        ASSERT_EQ(list->len, fixture.mappedDevices().size());
        for (qsizetype i = 0; i < fixture.mappedDevices().size(); ++i) {
            SCOPED_TRACE(i);
            const MappedDevice &device = fixture.mappedDevices().at(i);
            // Each mapped device takes 80 bytes: the id text at 0, the device rect at 8, the
            // fixture rect at 40, and the two flags as single bytes at 72 and 73. For example,
            // element 1 starts 80 bytes after ptr.
            const char *element = reinterpret_cast<const char *>(list->ptr) + 80 * i;
            EXPECT_EQ(text(element, 0), device.deviceId().toUtf8());
            expectRect(element, 8, device.deviceRect());
            expectRect(element, 40, device.fixtureRect());
            EXPECT_EQ(at<quint8>(element, 72), device.flipped() ? 1 : 0);
            EXPECT_EQ(at<quint8>(element, 73), device.extraFlag() ? 1 : 0);
        }
    }
};

TEST_F(FixtureWireLayout, FixturesAndStripFixturesLieAtTheirOffsets)
{
    // These sizes pin the layout that expectFixture reads, so a change in the structures fails at
    // compile time before any offset is misread.
    static_assert(sizeof(wire_cst_fixture) == 40);
    static_assert(sizeof(wire_cst_mapped_device) == 80);
    static_assert(sizeof(wire_cst_rect) == 32);
    static_assert(sizeof(wire_cst_strip_fixture) == 40);

    // The boxed fixture is read before the export call that takes it over; the export's result is
    // then given to m_release.
    wire_cst_fixture *fixture = m_encode.cst_encode_box_autoadd_fixture(sampleFixture());
    expectFixture(fixture, sampleFixture());
    m_release(m_wire.wire__crate__api__strip_fixture__strip_fixture_new_from_fixture(fixture));

    // An empty fixture with empty texts and no mappings checks that the strip's nested fixture
    // lies at offset 0 in the same layout.
    const Fixture bare("", "", 0, 0, {});
    wire_cst_strip_fixture *strip = m_encode.cst_encode_box_autoadd_strip_fixture(
        StripFixture(bare));
    expectFixture(strip, bare);
    EXPECT_NE(strip->fixture.mapped_devices, nullptr) << "an empty mapping list is still a list";
    m_release(m_wire.wire__crate__api__strip_fixture__strip_fixture_id(strip));
}

// Values the engine keeps but the user interface never changes come back as they went.
TEST_F(FixtureWireLayout, EngineKeptValuesSurviveTheEngine)
{
    // The engine builds the strip from the fixture, so every unusual value in sampleFixture has
    // crossed the wire both ways by the time it is read back.
    const StripFixture strip = StripFixture::newFromFixture(sampleFixture());
    EXPECT_EQ(strip.fixture(), sampleFixture());
    EXPECT_EQ(strip.id(), u"fixture-id");
    EXPECT_EQ(strip.mappedDevices(), sampleFixture().mappedDevices());
    // Flipping the mapping at index 1 goes through the engine. The untouched odd mapping at index
    // 0 must come back with its fixture rect's high y, its all-ones height, its device rect and
    // its extra flag unchanged.
    const StripFixture flipped = strip.setFlipped(1, true);
    EXPECT_EQ(flipped.mappedDevices().at(0).fixtureRect().y(), high);
    EXPECT_EQ(flipped.mappedDevices().at(0).fixtureRect().height(), fixtureU64Max);
    EXPECT_EQ(flipped.mappedDevices().at(0).deviceRect(), oddMapping().deviceRect());
    EXPECT_TRUE(flipped.mappedDevices().at(0).extraFlag());
}

} // namespace
