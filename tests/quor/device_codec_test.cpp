/*
 * Tests how device, discovery, MIDI, audio and signal replies decode from WireValue trees into
 * records, first by calling the pco_decode_* functions directly and then through the engine
 * bridge. The helper functions build reply lists in the shapes the decoders read, so each test
 * only varies the part under test. Malformed replies sit in a DecodeErrorCase table, and each is
 * paired with the error text that expectDecodeErrors checks. Bridge tests script a reply by
 * operation name before the call that consumes it. The stream test posts raw JSON to the sink port
 * that the engine registered for the new stream.
 */
#include "quor/api/audio.h"
#include "quor/api/audio_levels.h"
#include "quor/api/fixture_device.h"
#include "quor/api/fixture_discovery.h"
#include "quor/api/midi.h"
#include "quor/api/signal_data.h"
#include "quor/primitive_codec.h"
#include "quor/qbr_generated.h"
#include "simulation_test_support.h"
#include "support/decode_error.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using quor::WireValue;
using L = WireValue::List;

// Extremes that show 64-bit values survive decoding without being narrowed or changing sign.
constexpr quint64 u64Max = std::numeric_limits<quint64>::max();
constexpr qint64 i64Max = std::numeric_limits<qint64>::max();
constexpr qint64 i64Min = std::numeric_limits<qint64>::min();

// Wraps the values as a typed list rather than a plain List, which is the shape of the beat arrays
// in a signal reply.
WireValue typedU64(std::vector<quint64> values)
{
    return WireValue(quor::TypedList(std::move(values)));
}

WireValue typedF32(std::vector<float> values)
{
    return WireValue(quor::TypedList(std::move(values)));
}

// Arguments are in the same order as the FourBandEq constructor, so eqReply(0.5, 0.25, 0.125, 1)
// decodes to FourBandEq(0.5, 0.25, 0.125, 1).
L eqReply(double high, double midHigh, double midLow, double low)
{
    return L{high, midHigh, midLow, low};
}

// Five items with the port last; the port must fit in 16 bits, so 65535 decodes and 65536 or -1
// fail.
L addressReply(qint64 port)
{
    return L{"svc", "Name", "host", "10.0.0.1", port};
}

// Eight items with health in the seventh slot; a seven-item device fails its exact length check.
L deviceReply(L health)
{
    return L{"id", "Name", "Model", 9, 10, 0.5, std::move(health), "{}"};
}

// A port id is a pair of a name and a tagged unique-id list.
L portReply(L uniqueId)
{
    return L{"Port", std::move(uniqueId)};
}

TEST(DeviceCodec, EngineOnlyRecordsDecode)
{
    // Built from the same fields as deviceReply, so it checks that health tag 0 decodes to Ok.
    const FixtureDevice paired("id", "Name", "Model", 9, 10, 0.5, FixtureHealth_Ok(), "{}");
    // A pairing result is a two-item list holding either a device or null, then either an error or
    // null.
    EXPECT_EQ(quor::pco_decode_pairing_result(WireValue(L{deviceReply(L{0}), WireValue()})),
              PairingResult(paired, std::nullopt));
    // Error tag 1 carries a text and becomes PairingFailed, while tag 0 carries nothing and
    // becomes NotInPairingMode.
    EXPECT_EQ(quor::pco_decode_pairing_result(WireValue(L{WireValue(), L{1, "busy"}})),
              PairingResult(std::nullopt, PairingError_PairingFailed("busy")));
    EXPECT_EQ(quor::pco_decode_pairing_result(WireValue(L{WireValue(), L{0}})),
              PairingResult(std::nullopt, PairingError_NotInPairingMode()));

    // Fixture type index 1 decodes to wled.
    EXPECT_EQ(quor::pco_decode_fixture_result(WireValue(L{"w", 1, addressReply(65535)})),
              FixtureResult("w",
                            FixtureType::wled,
                            FixtureAddress("svc", "Name", "host", "10.0.0.1", 65535)));
    // Health tag 2 carries a list of texts and becomes a Warning.
    EXPECT_EQ(quor::pco_decode_fixture_device(WireValue(deviceReply(L{2, L{"a", "b", "c"}})))
                  .health(),
              FixtureHealth(FixtureHealth_Warning({"a", "b", "c"})));

    // Unsigned 64-bit values travel as the same bits in a signed integer.
    const SignalData frame = quor::pco_decode_signal_data(WireValue(L{qint64(-1),
                                                                      typedU64({0, u64Max}),
                                                                      typedU64({}),
                                                                      eqReply(0.5, 0.25, 0.125, 1),
                                                                      eqReply(0, 0, 0, 0),
                                                                      eqReply(0, 0, 0, 0),
                                                                      eqReply(0, 0, 0, 0),
                                                                      eqReply(0, 0, 0, 0),
                                                                      eqReply(0, 0, 0, 0),
                                                                      eqReply(1, 1, 1, 1)}));
    // A counter of -1 has all 64 bits set, so it reads back as u64Max.
    EXPECT_EQ(frame.counter(), u64Max);
    EXPECT_EQ(frame.beats(), (QList<quint64>{0, u64Max}));
    // An empty typed list gives an empty list, not an error.
    EXPECT_TRUE(frame.downbeats().isEmpty());
    EXPECT_EQ(frame.instant(), FourBandEq(0.5, 0.25, 0.125, 1));

    // -1e30 and 3 in the second list are still kept, so the decoder does not range-check level
    // values.
    const AudioLevels levels = quor::pco_decode_audio_levels(
        WireValue(L{typedF32({0, -30.5f}), typedF32({-96, -1e30f, 3})}));
    EXPECT_EQ(levels.levels(), (QList<double>{0, -30.5}));
    EXPECT_EQ(levels.secondaryLevels().size(), 3);

    // Unique-id tag 1 with -1 gives the number u64Max, and action tag 0 keeps i64Min unchanged.
    EXPECT_EQ(quor::pco_decode_midi_binding(
                  WireValue(L{L{portReply(L{1, qint64(-1)}), 255, 0}, L{0, i64Min}})),
              MidiBinding(MidiEvent(MidiPortId("Port", MidiPortUniqueId_Number(u64Max)), 255, 0),
                          MidiAction_ActivateScene(i64Min)));
    EXPECT_EQ(quor::pco_decode_midi_action(WireValue(L{0, i64Max, "extra"})),
              MidiAction(MidiAction_ActivateScene(i64Max)))
        << "a union reply with trailing items decodes";
}

// Each case names the reply shape, runs one decoder, and gives the text its error must contain.
TEST(DeviceCodec, MalformedRepliesFailWithTheirTexts)
{
    const test::DecodeErrorCase cases[] = {
        {"FixtureDevice of 7",
         [] {
             // Records need their exact item count, here 8, so the missing seventh health item
             // fails before any field is read.
             quor::pco_decode_fixture_device(WireValue(L{"id", "n", "m", 1, 2, 0.5, L{0}}));
         },
         "unexpected arr length: expect 8 but see 7"},
        {"FixtureHealth tag 4",
         [] {
             // An unknown union tag fails with "unreachable" instead of a length error.
             quor::pco_decode_fixture_health(WireValue(L{4, "x"}));
         },
         "unreachable"},
        {"FixtureHealth without its text",
         [] { quor::pco_decode_fixture_health(WireValue(L{1})); },
         "RangeError"},
        {"FixtureAddress of 4",
         [] {
             quor::pco_decode_fixture_address(WireValue(L{"s", "n", "h", "ip"}));
         },
         "unexpected arr length: expect 5 but see 4"},
        {"port above 16 bits",
         [] { quor::pco_decode_fixture_address(WireValue(addressReply(65536))); },
         "integer 65536 out of range"},
        {"negative port",
         [] { quor::pco_decode_fixture_address(WireValue(addressReply(-1))); },
         "integer -1 out of range"},
        {"FixtureType 2",
         [] { quor::pco_decode_fixture_type(WireValue(2)); },
         "RangeError (index): Invalid value: Not in inclusive range 0..1: 2"},
        {"FixtureResult of 2",
         [] {
             quor::pco_decode_fixture_result(WireValue(L{"id", 0}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"PairingResult of 1",
         [] { quor::pco_decode_pairing_result(WireValue(L{WireValue()})); },
         "unexpected arr length: expect 2 but see 1"},
        {"PairingError tag 2",
         [] { quor::pco_decode_pairing_error(WireValue(L{2})); },
         "unreachable"},
        {"MidiPortId of 1",
         [] { quor::pco_decode_midi_port_id(WireValue(L{"p"})); },
         "unexpected arr length: expect 2 but see 1"},
        {"MidiPortUniqueId tag 2",
         [] {
             quor::pco_decode_midi_port_unique_id(WireValue(L{2, "x"}));
         },
         "unreachable"},
        {"MidiPortUniqueId number as text",
         [] {
             // A numeric unique id sent as the text "7" is not converted to a number.
             quor::pco_decode_midi_port_unique_id(WireValue(L{1, "7"}));
         },
         "type 'String' is not a subtype of type 'int'"},
        {"MidiEvent of 2",
         [] {
             quor::pco_decode_midi_event(WireValue(L{portReply(L{0, "k"}), 1}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"channel above 8 bits",
         [] {
             quor::pco_decode_midi_event(WireValue(L{portReply(L{0, "k"}), 256, 1}));
         },
         "integer 256 out of range"},
        {"MidiAction tag 1",
         [] {
             quor::pco_decode_midi_action(WireValue(L{1, 5}));
         },
         "unreachable"},
        {"MidiBinding of 3",
         [] {
             quor::pco_decode_midi_binding(WireValue(L{L{portReply(L{0, "k"}), 1, 2}, L{0, 1}, 3}));
         },
         "unexpected arr length: expect 2 but see 3"},
        {"AudioConfig of 2",
         [] {
             quor::pco_decode_audio_config(WireValue(L{"id", "n"}));
         },
         "unexpected arr length: expect 3 but see 2"},
        {"Channel of 1",
         [] { quor::pco_decode_channel(WireValue(L{"Left"})); },
         "unexpected arr length: expect 2 but see 1"},
        {"AudioLevels of 1",
         [] { quor::pco_decode_audio_levels(WireValue(L{typedF32({0})})); },
         "unexpected arr length: expect 2 but see 1"},
        {"SignalData of 9",
         [] {
             // One of the seven EQ lists is missing, so the record has 9 items instead of 10.
             quor::pco_decode_signal_data(WireValue(L{1,
                                                      typedU64({}),
                                                      typedU64({}),
                                                      eqReply(0, 0, 0, 0),
                                                      eqReply(0, 0, 0, 0),
                                                      eqReply(0, 0, 0, 0),
                                                      eqReply(0, 0, 0, 0),
                                                      eqReply(0, 0, 0, 0),
                                                      eqReply(0, 0, 0, 0)}));
         },
         "unexpected arr length: expect 10 but see 9"},
        {"FourBandEq of 3",
         [] {
             quor::pco_decode_four_band_eq(WireValue(L{0.0, 0.0, 0.0}));
         },
         "unexpected arr length: expect 4 but see 3"},
    };
    // Runs every case and compares each thrown text with its expectation.
    test::expectDecodeErrors(cases);
}

using DeviceRepliesThroughTheBridge = test::EngineTest;

TEST_F(DeviceRepliesThroughTheBridge, ScriptedRepliesReachEveryKindOfCall)
{
    // A scripted reply is [0, payload] for success or [1, text] for an error, and it answers the
    // named operation.
    test::scriptReply("fixture_device__fixture_device_all",
                      R"([0, [["id", "n", "m", 1, 2, 0.5, [0]]]])");
    // The decode failure inside an awaited call comes back as the same text as a direct decoder
    // call.
    EXPECT_EQ(test::decodeErrorOf([] { test::await(FixtureDevice::all()); }),
              "unexpected arr length: expect 8 but see 7");

    const FixtureDevice device("id", "n", "m", 1, 2, 0.5, FixtureHealth_Ok(), "{}");
    test::scriptReply("fixture_device__fixture_device_network_address",
                      R"([0, ["s", "n", "h", "ip", 65536]])");
    // networkAddress is called without await, and its decode error is reported the same way.
    EXPECT_EQ(test::decodeErrorOf([&] { device.networkAddress(); }), "integer 65536 out of range");
    // Scripting the operation again replaces the earlier reply.
    test::scriptReply("fixture_device__fixture_device_network_address",
                      R"([0, ["s", "n", "h", "ip", 65535]])");
    EXPECT_EQ(device.networkAddress(), FixtureAddress("s", "n", "h", "ip", 65535));

    // Pairing has no error decoder: every outcome is a result, an error reply a failure.
    test::scriptReply("fixture_discovery__fixture_result_pair", R"([0, [null, [1, "locked"]]])");
    const FixtureResult result("id", FixtureType::wled, FixtureAddress("s", "n", "h", "ip", 80));
    // Because this reply is [0, ...], the pairing failure arrives as a normal PairingResult value.
    EXPECT_EQ(test::await(result.pair()),
              PairingResult(std::nullopt, PairingError_PairingFailed("locked")));
    // The same text sent as an error reply makes the awaited call throw instead.
    test::scriptReply("fixture_discovery__fixture_result_pair", R"([1, "locked"])");
    EXPECT_ANY_THROW(test::await(result.pair()));

    test::scriptReply("midi__midi_binding_for_event",
                      R"([0, [[["P", [1, -1]], 0, 127], [0, -9223372036854775808]]])");
    EXPECT_EQ(test::await(MidiBinding::forEvent(
                  MidiEvent(MidiPortId("P", MidiPortUniqueId_Number(0)), 0, 0))),
              MidiBinding(MidiEvent(MidiPortId("P", MidiPortUniqueId_Number(u64Max)), 0, 127),
                          MidiAction_ActivateScene(i64Min)));

    // An empty id and an empty channel list decode to a config with no device rather than failing.
    test::scriptReply("audio__audio_device", R"([0, ["", "", []]])");
    const AudioConfig none = test::await(audioDevice());
    EXPECT_TRUE(none.id().isEmpty()) << "no device in use";
    EXPECT_TRUE(none.channels().isEmpty());
}

TEST_F(DeviceRepliesThroughTheBridge, StreamItemsDecodeOrEndTheStream)
{
    auto &controls = test::EngineControls::get();
    const char *operation = "signal_data__create_signal_stream";
    // The port is recorded before the stream is created, so waitUntil can tell when a new sink
    // port has been registered for this stream.
    const qint64 previous = controls.lastSinkPort(operation);
    test::Recorder<SignalData> frames(createSignalStream());
    test::waitUntil([&] { return controls.lastSinkPort(operation) != previous; });
    const qint64 port = controls.lastSinkPort(operation);

    // Counter -1, one beat of u64Max written out in decimal, empty downbeats, then seven EQ lists
    // made from six repeats plus a final one, which gives the ten items in total.
    const QByteArray extreme = QByteArray(R"([0, [-1, {"typed": "u64", "values": [)")
                               + QByteArray::number(u64Max)
                               + R"(]}, {"typed": "u64", "values": []}, )"
                               + QByteArray(R"([0.5, 0.5, 0.5, 0.5], )").repeated(6)
                               + R"([0.5, 0.5, 0.5, 0.5]]])";
    ASSERT_TRUE(controls.post(port, extreme.constData()));
    // Searches every recorded frame for the extreme counter rather than looking only at the last
    // one.
    test::waitUntil([&] {
        return std::any_of(frames.items().begin(), frames.items().end(), [](const SignalData &f) {
            return f.counter() == u64Max;
        });
    });
    const auto extremeFrame = std::find_if(frames.items().begin(),
                                           frames.items().end(),
                                           [](const SignalData &f) {
                                               return f.counter() == u64Max;
                                           });
    EXPECT_EQ(extremeFrame->beats(), QList<quint64>{u64Max});

    // This payload has only four items, so it fails to decode.
    ASSERT_TRUE(controls.post(port, R"([0, [1, [], [], [0, 0, 0, 0]]])"));
    // The decode failure ends the stream instead of being skipped.
    test::waitUntil([&] { return frames.done(); });
    ASSERT_EQ(frames.errors().size(), 1);
    // The recorded error carries the decoder's length text.
    EXPECT_TRUE(frames.errors()[0].contains(QStringLiteral("expect 10 but see 4")))
        << frames.errors()[0].toStdString();
}

} // namespace
