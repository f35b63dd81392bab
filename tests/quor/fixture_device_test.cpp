/*
 * Tests paired fixture devices and network discovery against the engine. It covers storing,
 * replacing, deleting and changing devices, pairing discovered results, refreshing their
 * configuration, health-change events and discovery reports. The FixtureDevices fixture clears
 * every paired device before and after each test, and its helpers look a device up in the stored
 * list or pair a discovered result. FixtureDiscovery reuses that fixture unchanged. The ids at the
 * top name devices on the simulated network, and several tests depend on how those devices answer,
 * such as a Nanoleaf refusing its first pairing.
 */
#include "quor/api/app_events.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/fixture_discovery.h"
#include "simulation_test_support.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ids of devices on the simulated network. The tests rely on each one's behaviour, e.g. the Lines
// refusing pairing until asked again and the porch going unreachable and coming back.
const QString shapesId = QStringLiteral("nanoleaf-4d2f");
const QString linesId = QStringLiteral("nanoleaf-77c0");
const QString deskId = QStringLiteral("wled-a1b2c3");
const QString shelfId = QStringLiteral("wled-5e6f70");
const QString porchId = QStringLiteral("wled-d4e5f6");

// Only the id, health and maximum brightness vary; the name is "Device " followed by the id, and
// the other fields are fixed.
FixtureDevice device(const QString &id,
                     FixtureHealth health = FixtureHealth_Ok(),
                     double maxBrightness = 1.0)
{
    return FixtureDevice(id,
                         QStringLiteral("Device ") + id,
                         QStringLiteral("Model"),
                         12,
                         30,
                         maxBrightness,
                         std::move(health),
                         QStringLiteral("{}"));
}

// The service name appends the WLED service type to name, e.g. "Gone" gives
// "Gone._wled._tcp.local.", and the host name is fixed.
FixtureAddress address(const QString &name, const QString &ip, quint16 port)
{
    return FixtureAddress(name + QStringLiteral("._wled._tcp.local."),
                          name,
                          QStringLiteral("host.local."),
                          ip,
                          port);
}

class FixtureDevices : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // clear runs after the base set-up, so the engine is ready before its device list is read.
        clear();
    }

    // Tests that share the engine start and end without paired devices, so that no health
    // change reaches another test's application events.
    void TearDown() override { clear(); }

    static void clear()
    {
        // Deletes each device that all() returns, awaiting each deletion in turn.
        for (const FixtureDevice &paired : test::await(FixtureDevice::all()))
            test::await(paired.delete_());
    }

    // Reads the whole stored list and returns the device with this id, or std::nullopt. A missing
    // id is not a failure, so callers can check for absence.
    static std::optional<FixtureDevice> stored(const QString &id)
    {
        const QList<FixtureDevice> all = test::await(FixtureDevice::all());
        const auto found = std::find_if(all.begin(), all.end(), [&](const FixtureDevice &d) {
            return d.id() == id;
        });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }

    // Pairs a device of the simulated network, asking a Nanoleaf twice as its owner would.
    static FixtureDevice paired(const FixtureResult &result)
    {
        // Two attempts are made because a Nanoleaf answers its first pair with NotInPairingMode
        // and pairs on the next, while a WLED pairs on the first try and returns at once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const PairingResult answer = test::await(result.pair());
            if (answer.device())
                return *answer.device();
        }
        // After two failed attempts the test is marked failed but goes on with a locally built
        // device, so later checks fail against it instead of reading an empty optional.
        ADD_FAILURE() << "no device paired for " << result.id().toStdString();
        return device(result.id());
    }
};

TEST_F(FixtureDevices, RecordsCompareAndPrintAsDeclared)
{
    // Warning lists compare element by element and in order. Variants with equal payloads but
    // different kinds are unequal.
    const FixtureHealth three = FixtureHealth_Warning({"a", "b", "c"});
    EXPECT_EQ(three, FixtureHealth(FixtureHealth_Warning({"a", "b", "c"})));
    EXPECT_EQ(qHash(three), qHash(FixtureHealth(FixtureHealth_Warning({"a", "b", "c"}))));
    EXPECT_NE(three, FixtureHealth(FixtureHealth_Warning({"c", "b", "a"})));
    EXPECT_NE(FixtureHealth(FixtureHealth_Unreachable("x")),
              FixtureHealth(FixtureHealth_Error("x")));
    EXPECT_EQ(device("d", three), device("d", FixtureHealth_Warning({"a", "b", "c"})));
    EXPECT_NE(device("d", three), device("d", FixtureHealth_Warning({"a", "b"})));

    struct Case
    {
        QString text;
        const char *expected;
    };
    // Each variant prints as Type.kind(field0: value), with lists in brackets, and an enum value
    // prints as Type.value.
    const Case cases[] = {
        {FixtureHealth(FixtureHealth_Ok()).toString(), "FixtureHealth.ok()"},
        {FixtureHealth(FixtureHealth_Unreachable("gone")).toString(),
         "FixtureHealth.unreachable(field0: gone)"},
        {three.toString(), "FixtureHealth.warning(field0: [a, b, c])"},
        {FixtureHealth(FixtureHealth_Error("x")).toString(), "FixtureHealth.error(field0: x)"},
        {PairingError(PairingError_NotInPairingMode()).toString(),
         "PairingError.notInPairingMode()"},
        {PairingError(PairingError_PairingFailed("no answer")).toString(),
         "PairingError.pairingFailed(field0: no answer)"},
        {toString(FixtureType::wled), "FixtureType.wled"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

TEST_F(FixtureDevices, DevicesRoundTripWithEveryHealthAndExtremes)
{
    // The extremes are: non-ASCII and quoted text in a name, empty strings, the 32-bit integer
    // limits, a warning with an empty text, a warning list that is empty, an empty error text and
    // zero brightness.
    const QList<FixtureDevice> devices = {
        FixtureDevice(test::uniqueId("ok"),
                      QStringLiteral("Plafond « salon » ✨"),
                      QString(),
                      std::numeric_limits<qint32>::max(),
                      std::numeric_limits<qint32>::min(),
                      0.5,
                      FixtureHealth_Ok(),
                      QString()),
        device(test::uniqueId("unreachable"), FixtureHealth_Unreachable("No answer")),
        device(test::uniqueId("warning"), FixtureHealth_Warning({"one", "", "three ✨"})),
        device(test::uniqueId("no-warnings"), FixtureHealth_Warning({})),
        device(test::uniqueId("error"), FixtureHealth_Error(QString()), 0.0),
    };
    for (const FixtureDevice &d : devices)
        test::await(d.add());
    EXPECT_EQ(test::await(FixtureDevice::all()), devices) << "in the order added";

    // Adding a device with a known id replaces it in its place.
    const FixtureDevice renamed(devices[1].id(),
                                QStringLiteral("Renamed"),
                                devices[1].model(),
                                1,
                                1,
                                0.25,
                                FixtureHealth_Ok(),
                                QStringLiteral("data"));
    // renamed shares the second device's id, so adding it replaces that entry in place. The count
    // stays at five and index 1 holds the new record.
    test::await(renamed.add());
    const QList<FixtureDevice> all = test::await(FixtureDevice::all());
    ASSERT_EQ(all.size(), devices.size());
    EXPECT_EQ(all[1], renamed);

    // A device with an empty id is refused with this message.
    EXPECT_EQ(test::engineFailureMessage(device(QString()).add()),
              QStringLiteral("a fixture device needs an id to be stored"));
}

TEST_F(FixtureDevices, SetMaxBrightnessStoresTheValuePassed)
{
    const FixtureDevice lamp = device(test::uniqueId("lamp"));
    test::await(lamp.add());
    // The caller's record still says 1; the engine takes the argument.
    test::await(lamp.setMaxBrightness(0.1));
    // The stored value equals 0.1 rounded to float and widened back, so the engine keeps the
    // brightness at single precision. Because 0.1 has no exact binary form, the double 0.1 itself
    // would not match.
    EXPECT_EQ(stored(lamp.id())->maxBrightness(), double(0.1f));
    test::await(lamp.setMaxBrightness(0));
    EXPECT_EQ(stored(lamp.id())->maxBrightness(), 0.0);

    struct Case
    {
        double brightness;
        const char *failure;
    };
    // Values outside 0 to 1, including NaN, are refused and named in the message, where NaN prints
    // as nan.
    const Case cases[] = {
        {1.5, "the maximum brightness must be between 0 and 1, not 1.5"},
        {-0.25, "the maximum brightness must be between 0 and 1, not -0.25"},
        {std::nan(""), "the maximum brightness must be between 0 and 1, not nan"},
    };
    for (const Case &c : cases) {
        const QString failure = test::engineFailureMessage(lamp.setMaxBrightness(c.brightness));
        EXPECT_EQ(failure.toStdString(), c.failure);
    }
    // The refused values leave the earlier 0 in place.
    EXPECT_EQ(stored(lamp.id())->maxBrightness(), 0.0);

    const QString unknown = test::uniqueId("unknown");
    // device(unknown) was never added, so the engine reports its id as unknown.
    EXPECT_EQ(test::engineFailureMessage(device(unknown).setMaxBrightness(0.5)),
              QStringLiteral("no paired fixture device has the id ") + unknown);
}

TEST_F(FixtureDevices, DeleteRemovesOnlyThatDevice)
{
    const FixtureDevice first = device(test::uniqueId("first"));
    const FixtureDevice second = device(test::uniqueId("second"));
    test::await(first.add());
    test::await(second.add());
    // Deleting one device leaves the other. Deleting the same one a second time fails with the
    // unknown-id message.
    test::await(first.delete_());
    EXPECT_EQ(test::await(FixtureDevice::all()), QList<FixtureDevice>{second});
    EXPECT_EQ(test::engineFailureMessage(first.delete_()),
              QStringLiteral("no paired fixture device has the id ") + first.id());
}

TEST_F(FixtureDevices, PairingCarriesTheDiscoveredAddressVerbatim)
{
    // Names come from the network: markup, quotes and format sequences are plain text.
    const FixtureResult result(deskId,
                               FixtureType::wled,
                               address(QStringLiteral("<b>Desk</b> \"100%\" %1 %s \\"),
                                       QStringLiteral("192.168.1.23"),
                                       65535));
    const PairingResult answer = test::await(result.pair());
    ASSERT_TRUE(answer.device().has_value());
    EXPECT_FALSE(answer.error().has_value());
    const FixtureDevice &desk = *answer.device();
    EXPECT_EQ(desk.id(), deskId);
    EXPECT_EQ(desk.name(), result.address().name());
    // The light count comes from the device the engine reached, since the discovery result carries
    // none.
    EXPECT_EQ(desk.lightCount(), 60);
    EXPECT_EQ(desk.maxBrightness(), 1.0);
    EXPECT_EQ(desk.health(), FixtureHealth(FixtureHealth_Ok()));
    EXPECT_EQ(desk.networkAddress(), result.address());

    // Pairing stores nothing; the caller adds the device.
    EXPECT_FALSE(stored(deskId).has_value());
    test::await(desk.add());
    EXPECT_EQ(stored(deskId)->networkAddress(), result.address());

    // Engine data the engine did not write still gives the device's name.
    EXPECT_EQ(device("d").networkAddress(),
              FixtureAddress(QString(), QStringLiteral("Device d"), QString(), QString(), 0));
}

TEST_F(FixtureDevices, RefreshConfigReadsTheDeviceAgainOrAnswersNull)
{
    const FixtureAddress staleAddress(QStringLiteral("Shapes 4D2F._nanoleafapi._tcp.local."),
                                      QStringLiteral("Shapes 4D2F"),
                                      QStringLiteral("Shapes-4D2F.local."),
                                      QStringLiteral("192.168.1.41"),
                                      16021);
    const FixtureDevice shapes = paired(
        FixtureResult(shapesId, FixtureType::nanoleaf, staleAddress));
    test::await(shapes.add());

    // When the device answers with something new, refreshConfig returns the updated record and
    // stores it, as the stored comparison shows.
    const std::optional<FixtureDevice> refreshed = test::await(shapes.refreshConfig());
    ASSERT_TRUE(refreshed.has_value());
    EXPECT_EQ(refreshed->networkAddress().ipAddress(), QStringLiteral("192.168.1.57"));
    EXPECT_EQ(refreshed->name(), shapes.name());
    EXPECT_EQ(stored(shapesId), refreshed);
    // Refreshing the already updated record finds nothing to change and answers std::nullopt.
    EXPECT_EQ(test::await(refreshed->refreshConfig()), std::nullopt) << "nothing new";

    const FixtureDevice offNetwork = device(test::uniqueId("off-network"));
    test::await(offNetwork.add());
    // A device the network does not know also answers std::nullopt and stays stored exactly as
    // added.
    EXPECT_EQ(test::await(offNetwork.refreshConfig()), std::nullopt);
    EXPECT_EQ(stored(offNetwork.id()), offNetwork);

    const QString unknown = test::uniqueId("unknown");
    EXPECT_EQ(test::engineFailureMessage(device(unknown).refreshConfig()),
              QStringLiteral("no paired fixture device has the id ") + unknown);
}

TEST_F(FixtureDevices, HealthChangesArePostedAsApplicationEvents)
{
    // The recorder starts before any device is added, so no health change is missed; changes
    // counts the events naming one device.
    test::Recorder<AppEvent> events(createAppEventStream());
    const auto changes = [&events](const QString &id) {
        return events.items().count(AppEvent(AppEvent_FixtureDeviceHealthChanged(id)));
    };

    // A device the network does not know keeps the health it was stored with.
    const FixtureDevice unknown = device(test::uniqueId("unknown"), FixtureHealth_Error("kept"));
    test::await(unknown.add());

    // The Lines report two problems as soon as the engine looks at them.
    test::await(device(linesId).add());
    // Polls until exactly one change for the Lines has been recorded; the stored health then holds
    // both warnings, in this order.
    test::waitUntil([&] { return changes(linesId) == 1; });
    EXPECT_EQ(stored(linesId)->health(),
              FixtureHealth(FixtureHealth_Warning({QStringLiteral("Firmware update available"),
                                                   QStringLiteral("Panel 7 does not respond")})));

    // The porch light is switched off now and then, and comes back.
    test::await(device(porchId).add());
    const auto porchHealth = [] { return stored(porchId)->health(); };
    // The porch's health is polled until it has been seen unreachable and then ok again. Each of
    // the two transitions posts an event, which is why at least two are awaited.
    test::waitUntil([&] {
        return porchHealth()
               == FixtureHealth(
                   FixtureHealth_Unreachable(QStringLiteral("No answer from 192.168.1.88")));
    });
    test::waitUntil([&] { return porchHealth() == FixtureHealth(FixtureHealth_Ok()); });
    test::waitUntil([&] { return changes(porchId) >= 2; });

    EXPECT_EQ(changes(linesId), 1) << "an unchanged health is not announced again";
    // The unknown device neither changes nor announces anything, and it stays stored as added.
    EXPECT_EQ(changes(unknown.id()), 0);
    EXPECT_EQ(stored(unknown.id()), unknown);
}

// It has the same clearing set-up and helpers; the separate name only groups the discovery tests.
class FixtureDiscovery : public FixtureDevices
{};

TEST_F(FixtureDiscovery, ReportsTheNetworksDevicesAndEndsOnStop)
{
    // The recorder collects the results streamed by startDiscovery, along with any errors and
    // whether the stream has ended.
    test::Recorder<FixtureResult> results(startDiscovery());
    const auto reportsOf = [&results](const QString &id) {
        QList<FixtureResult> found;
        for (const FixtureResult &r : results.items()) {
            if (r.id() == id)
                found.append(r);
        }
        return found;
    };
    // The checks after this read the other devices' reports once the Lines have been seen, so they
    // rely on those reports arriving no later.
    test::waitUntil([&] { return !reportsOf(linesId).isEmpty(); });

    // The Shapes were first reported at the address a resolver still had, then at their new one.
    const QList<FixtureResult> shapes = reportsOf(shapesId);
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0].address().ipAddress(), QStringLiteral("192.168.1.41"));
    EXPECT_EQ(shapes[1].address().ipAddress(), QStringLiteral("192.168.1.57"));
    EXPECT_EQ(shapes[1].fixtureType(), FixtureType::nanoleaf);
    EXPECT_EQ(shapes[1].address().port(), 16021);

    const QList<FixtureResult> desk = reportsOf(deskId);
    ASSERT_EQ(desk.size(), 1);
    EXPECT_EQ(desk[0].fixtureType(), FixtureType::wled);
    EXPECT_EQ(desk[0].address().name(), QStringLiteral("Desk Strip"));
    ASSERT_EQ(reportsOf(shelfId).size(), 1);
    // The shelf's name keeps its markup, quotes and placeholder as sent.
    EXPECT_EQ(reportsOf(shelfId)[0].address().name(), QStringLiteral("Shelf <LED> \"100%\" %1"));

    // The stream stays open until stopDiscovery. It must then end without errors, and a second
    // stop must not fail.
    EXPECT_FALSE(results.done());
    test::await(stopDiscovery());
    test::waitUntil([&] { return results.done(); });
    EXPECT_TRUE(results.errors().isEmpty());
    test::await(stopDiscovery()); // stopping again is harmless
}

TEST_F(FixtureDiscovery, ANanoleafPairsWhenAskedAgainInPairingMode)
{
    // The Lines at their discovered address. The first pair answers NotInPairingMode and the next
    // one pairs; after that, pairing starts over from the refusal.
    const FixtureResult lines(linesId,
                              FixtureType::nanoleaf,
                              FixtureAddress(QStringLiteral("Lines 77C0._nanoleafapi._tcp.local."),
                                             QStringLiteral("Lines 77C0"),
                                             QStringLiteral("Lines-77C0.local."),
                                             QStringLiteral("192.168.1.64"),
                                             16021));
    const PairingResult first = test::await(lines.pair());
    EXPECT_FALSE(first.device().has_value());
    EXPECT_EQ(first.error(), PairingError(PairingError_NotInPairingMode()));

    const PairingResult second = test::await(lines.pair());
    EXPECT_FALSE(second.error().has_value());
    ASSERT_TRUE(second.device().has_value());
    EXPECT_EQ(second.device()->id(), linesId);
    EXPECT_EQ(second.device()->name(), QStringLiteral("Lines 77C0"));
    // The model and light count come from the device, not from the result.
    EXPECT_EQ(second.device()->model(), QStringLiteral("NL59"));
    EXPECT_EQ(second.device()->lightCount(), 18);

    // Pairing the same device again needs pairing mode again.
    EXPECT_EQ(test::await(lines.pair()).error(), PairingError(PairingError_NotInPairingMode()));
    EXPECT_TRUE(test::await(lines.pair()).device().has_value());
}

TEST_F(FixtureDiscovery, FailedPairingsComeBackInTheResult)
{
    struct Case
    {
        const char *name;
        FixtureResult result;
        const char *reason;
    };
    // Each failure comes back inside the PairingResult as PairingFailed, not as an engine failure.
    // The reason names the IP address, or the host name when the IP is empty, and names the
    // expected type when the device at that address is of the other kind.
    const Case cases[] = {
        {"unknown device",
         FixtureResult(test::uniqueId("gone"),
                       FixtureType::wled,
                       address(QStringLiteral("Gone"), QStringLiteral("10.0.0.9"), 80)),
         "No answer from 10.0.0.9"},
        {"unknown device without an IP address",
         FixtureResult(test::uniqueId("gone"),
                       FixtureType::nanoleaf,
                       address(QStringLiteral("Gone"), QString(), 80)),
         "No answer from host.local."},
        {"WLED taken for a Nanoleaf",
         FixtureResult(deskId,
                       FixtureType::nanoleaf,
                       address(QStringLiteral("Desk"), QStringLiteral("192.168.1.23"), 80)),
         "The device at 192.168.1.23 is not a Nanoleaf device"},
        {"Nanoleaf taken for a WLED",
         FixtureResult(linesId,
                       FixtureType::wled,
                       address(QStringLiteral("Lines"), QStringLiteral("192.168.1.64"), 80)),
         "The device at 192.168.1.64 is not a WLED device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PairingResult answer = test::await(c.result.pair());
        EXPECT_FALSE(answer.device().has_value());
        EXPECT_EQ(answer.error(), PairingError(PairingError_PairingFailed(c.reason)));
    }
}

// Devices put on the network for a test are discovered by the names given to them and paired
// with the models given; put on afresh, they have their own again.
TEST_F(FixtureDiscovery, SimulatedDevicesTakeTheNamesAndModelsGivenUntilPutOnAfresh)
{
    // These controls change the simulated network shared by every test on the engine.
    // discoverySimulateDevices(2) puts two devices on it, addressed by index from 0.
    test::EngineControls &controls = test::EngineControls::get();
    controls.discoverySimulateDevices(2);
    const QString name = QStringLiteral("Strip <b>%1</b> \u05e9 \"100%\"");
    // Index 0 is reported as wled-sim1. Indices outside 0 and 1 are refused with false.
    EXPECT_TRUE(controls.discoveryNameDevice(0, name.toUtf8().constData(), "Model %s"));
    EXPECT_FALSE(controls.discoveryNameDevice(2, "Beyond", "None"));
    EXPECT_FALSE(controls.discoveryNameDevice(-1, "Before", "None"));

    test::Recorder<FixtureResult> results(startDiscovery());
    const auto reportOf = [&results](const QString &id) -> std::optional<FixtureResult> {
        for (const FixtureResult &r : results.items()) {
            if (r.id() == id)
                return r;
        }
        return std::nullopt;
    };
    // Waits for the second device, after which the first is read as already reported.
    test::waitUntil([&] { return reportOf(QStringLiteral("wled-sim2")).has_value(); });
    test::await(stopDiscovery());
    const std::optional<FixtureResult> named = reportOf(QStringLiteral("wled-sim1"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->address().name(), name);
    EXPECT_EQ(reportOf(QStringLiteral("wled-sim2"))->address().name(),
              QStringLiteral("Simulated Strip 2"));
    // Pairing takes the name and model given, including the literal %s.
    const FixtureDevice device = paired(*named);
    EXPECT_EQ(device.name(), name);
    EXPECT_EQ(device.model(), QStringLiteral("Model %s"));

    // Putting the two devices on afresh drops the given name and model, so the same result now
    // pairs with the default model.
    controls.discoverySimulateDevices(2);
    EXPECT_EQ(paired(*named).model(), QStringLiteral("WLED 0.14.0"));
    // With no simulated devices, the result no longer pairs.
    controls.discoverySimulateDevices(0);
    EXPECT_FALSE(test::await(named->pair()).device().has_value()) << "off the network";
}

} // namespace
