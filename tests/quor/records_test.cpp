/*
 * Checks how generated value records, union records and enumerations behave in equality, hashing,
 * copying and text, and how the wire codec decodes them or rejects malformed input. Value records
 * compare field by field, treating doubles so that a NaN matches itself and both zeros match, and
 * their hashes agree with that equality. Plain records use each field's own equality instead. The
 * codec tests decode hand-built wire values and check the exact error text for each kind of bad
 * shape, then encode and decode unsigned and timestamp values to show that their bits survive.
 */
#include "quor/api/app_events.h"
#include "quor/api/engine_status.h"
#include "quor/api/logging.h"
#include "quor/api/onboarding.h"
#include "quor/api/ui.h"
#include "quor/primitive_codec.h"
#include "quor/qbr_generated.h"
#include "support/decode_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Equal records must hash equally, or hash-keyed containers would treat them as different. Field
// order matters, so swapping width and height gives an unequal record.
TEST(ValueRecords, EqualityHashAndCopyWith)
{
    const UIConfig a(1280.0, 800.0);
    EXPECT_EQ(a, UIConfig(1280.0, 800.0));
    EXPECT_EQ(qHash(a), qHash(UIConfig(1280.0, 800.0)));
    EXPECT_NE(a, UIConfig(800.0, 1280.0));

    const UIConfig wider = a.copyWith({.windowWidth = 1920.0});
    EXPECT_EQ(wider, UIConfig(1920.0, 800.0));
    EXPECT_EQ(a, UIConfig(1280.0, 800.0)) << "copyWith leaves the original alone";
}

TEST(ValueRecords, FloatingPointFieldsCompareByBitsOrValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const UIConfig withNan(nan, 1.0);
    EXPECT_EQ(withNan, withNan.copyWith({}));
    EXPECT_EQ(qHash(withNan), qHash(UIConfig(nan, 1.0)));

    EXPECT_EQ(UIConfig(0.0, 1.0), UIConfig(-0.0, 1.0));
    EXPECT_EQ(qHash(UIConfig(0.0, 1.0)), qHash(UIConfig(-0.0, 1.0)));
}

// Two unions are equal only if they hold the same variant with equal fields, so SceneChanged(4)
// and SceneChanged(5) differ.
TEST(ValueRecords, UnionVariantsAreEqualOnlyToTheSameVariant)
{
    EXPECT_EQ(EngineStatus(EngineStatus_Running()), EngineStatus(EngineStatus_Running()));
    EXPECT_EQ(qHash(EngineStatus(EngineStatus_Running())), qHash(EngineStatus(EngineStatus_Running())));
    EXPECT_NE(EngineStatus(EngineStatus_Running()), EngineStatus(EngineStatus_Stopped()));
    EXPECT_NE(qHash(EngineStatus(EngineStatus_Running())), qHash(EngineStatus(EngineStatus_Stopped())));
    EXPECT_EQ(AppEvent(AppEvent_SceneChanged(4)), AppEvent(AppEvent_SceneChanged(4)));
    EXPECT_NE(AppEvent(AppEvent_SceneChanged(4)), AppEvent(AppEvent_SceneChanged(5)));
}

TEST(ValueRecords, TextForms)
{
    // Each case pairs the produced text with the expected text, so one loop checks every form.
    struct Case
    {
        QString text;
        const char *expected;
    };
    // Doubles always print with a fractional part (800.0, 1.0), an empty optional prints as null,
    // and union variants print dotted with positional fields named field0.
    const Case cases[] = {
        {UIConfig(1280.5, 800.0).toString(), "UIConfig(windowWidth: 1280.5, windowHeight: 800.0)"},
        {EngineStatus(EngineStatus_Running()).toString(), "EngineStatus.running()"},
        {AppEvent(AppEvent_SceneChanged(42)).toString(), "AppEvent.sceneChanged(field0: 42)"},
        {EngineStatus(EngineStatus_Error(EngineError(EngineError_Unexpected(QStringLiteral("no device")))))
             .toString(),
         "EngineStatus.error(field0: EngineError.unexpected(field0: no device))"},
        {AppEvent(AppEvent_EngineStatusChanged(EngineStatus_Stopped())).toString(),
         "AppEvent.engineStatusChanged(field0: EngineStatus.stopped())"},
        {quor::record::text(std::optional<QString>()), "null"},
        {quor::record::text(QList<double>{1, 2.5}), "[1.0, 2.5]"},
        {quor::record::text(std::numeric_limits<double>::quiet_NaN()), "NaN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

// Nested lists compare element by element in order, so moving the outer items makes the lists
// unequal.
TEST(ValueRecords, ListsCompareDeeplyInOrder)
{
    const QList<QList<double>> a{{1, 2}, {3}};
    const QList<QList<double>> b{{1, 2}, {3}};
    EXPECT_TRUE(quor::record::valueEquals(a, b));
    EXPECT_EQ(quor::record::hashOne(a), quor::record::hashOne(b));
    const QList<QList<double>> reversed{{3}, {1, 2}};
    EXPECT_FALSE(quor::record::valueEquals(a, reversed));
}

TEST(PlainRecords, CompareFieldsByTheirOwnEquality)
{
    EXPECT_EQ(OnboardingState(false, QStringLiteral("audio")), OnboardingState(false, QStringLiteral("audio")));
    EXPECT_NE(OnboardingState(false, QStringLiteral("audio")), OnboardingState(true, QStringLiteral("audio")));
    EXPECT_EQ(qHash(OnboardingState(true, std::nullopt)), qHash(OnboardingState(true, std::nullopt)));

    // A NaN never equals itself in a plain record, and lists compare by identity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Plain records use the fields' own operator==, under which a NaN never equals itself.
    EXPECT_FALSE(quor::record::plainEquals(nan, nan));
    const QList<int> list{1, 2};
    // Assigning a QList shares its data under Qt's implicit sharing, so sameObject counts as the
    // same list while equalCopy, built separately, does not.
    const QList<int> sameObject = list;
    const QList<int> equalCopy{1, 2};
    EXPECT_TRUE(quor::record::plainEquals(list, sameObject));
    EXPECT_FALSE(quor::record::plainEquals(list, equalCopy));
}

// Has exactly two values, which is why the decode cases for 2 and -1 fall out of range.
enum class Colour : qint32 { red, green };

} // namespace

// Tells decodeEnum how many values Colour has. The specialization of the quor template sits
// outside the anonymous namespace, since an explicit specialization must be declared in a
// namespace that encloses the template.
template<>
inline constexpr qint32 quor::enumCount<Colour> = 2;

namespace {

using quor::WireValue;

TEST(Codec, RecordsUnionsAndEnumerationsDecodeOrFailWithTheirTexts)
{
    // A record decodes from a list with exactly one item per field, in declaration order.
    EXPECT_EQ(quor::pco_decode_ui_config(WireValue(WireValue::List{1.5, 2.0})), UIConfig(1.5, 2.0));
    EXPECT_EQ(quor::pco_decode_onboarding_state(WireValue(WireValue::List{true, WireValue()})),
              OnboardingState(true, std::nullopt));
    // Extra trailing items of a union are ignored.
    EXPECT_EQ(quor::pco_decode_app_event(WireValue(WireValue::List{0, 42, "extra"})),
              AppEvent(AppEvent_SceneChanged(42)));
    EXPECT_EQ(quor::decodeEnum<Colour>(WireValue(1)), Colour::green);

    // Each case runs a decode that must throw an error whose text contains the given words.
    const test::DecodeErrorCase cases[] = {
        {"record one short",
         [] { quor::pco_decode_ui_config(WireValue(WireValue::List{1.5})); },
         "unexpected arr length: expect 2 but see 1"},
        {"record one long",
         [] {
             // The log record has six fields, so a list of three is rejected.
             quor::pco_decode_qbr_log_record(WireValue(WireValue::List{"a", "b", "c"}));
         },
         "unexpected arr length: expect 6 but see 3"},
        {"unknown tag",
         [] { quor::pco_decode_engine_error(WireValue(WireValue::List{2})); },
         "unreachable"},
        {"enumeration out of range", [] { quor::decodeEnum<Colour>(WireValue(2)); }, "RangeError"},
        {"negative enumeration", [] { quor::decodeEnum<Colour>(WireValue(-1)); }, "RangeError"},
        {"wrong kind", [] { quor::pco_decode_ui_config(WireValue("1280")); }, "is not a subtype"},
        {"field of wrong kind",
         [] {
             quor::pco_decode_onboarding_state(WireValue(WireValue::List{1, WireValue()}));
         },
         "type 'int' is not a subtype of type 'bool'"},
    };
    test::expectDecodeErrors(cases);
}

TEST(Codec, UnsignedAndTimestampValuesKeepTheirBits)
{
    const quint64 big = std::numeric_limits<quint64>::max() - 5;
    // max minus 5 is 2^64 − 6, whose top bit is set, so the same 64 bits read as a signed value
    // give -6, below zero.
    const int64_t onWire = QuorLibApiImplPlatform::cst_encode_u_64(big);
    EXPECT_LT(onWire, 0);
    EXPECT_EQ(quor::pco_decode_u_64(WireValue(qint64(onWire))), big);

    // Built from a count of microseconds, so encoding must return that same count.
    const quor::UtcTime time{std::chrono::microseconds(1'700'000'000'123'457)};
    const int64_t micros = QuorLibApiImplPlatform::cst_encode_Chrono_Utc(time);
    EXPECT_EQ(micros, 1'700'000'000'123'457);
    EXPECT_EQ(quor::pco_decode_Chrono_Utc(WireValue(qint64(micros))), time);
    // The text form shows six fractional digits and a Z suffix.
    EXPECT_EQ(quor::record::text(time).toStdString(), "2023-11-14 22:13:20.123457Z");
}

} // namespace
