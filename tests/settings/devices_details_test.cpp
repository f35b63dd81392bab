/*
 * Tests the device details pane. They cover the static brightness text, how odd brightness values
 * and a device without lights are shown, Refresh Device against the simulated network, a single
 * save after a knob drag, and which healths give warning rows. The fixture shows a
 * FixtureDeviceDetails in a PageWindow and waits until Refresh is clickable. SetUp and TearDown
 * empty the store, and TearDown closes the window before it does.
 */
#include "devices_fixture.h"
#include "l10n/app_localizations.h"
#include "pages/devices/fixture_device_details.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_knob.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

#include <limits>
#include <memory>

namespace {

class DeviceDetails : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        test::removeAllFixtureDevices();
    }
    void TearDown() override
    {
        window.reset();
        test::removeAllFixtureDevices();
    }

    FixtureDeviceDetails *show(const FixtureDevice &device)
    {
        // The raw pointer is used only while the window lives; TearDown resets the window first.
        details = new FixtureDeviceDetails(device);
        window = std::make_unique<test::PageWindow>(details);
        test::PageWindow::waitUntilClickable({details->refreshButton()});
        return details;
    }

    FixtureDeviceDetails *details = nullptr;
    std::unique_ptr<test::PageWindow> window;
};

FixtureDevice deviceDetailsWith(qint32 lightCount, double maxBrightness)
{
    // The model Old, the light count and the brightness are what a refresh or a test later checks
    // against.
    return FixtureDevice(QStringLiteral("wled-a1b2c3"),
                         QStringLiteral("Desk"),
                         QStringLiteral("Old"),
                         lightCount,
                         1,
                         maxBrightness,
                         FixtureHealth_Ok(),
                         QString());
}

TEST(DeviceDetailsText, BrightnessShowsWholePercentRoundedHalfUp)
{
    // Rounding is half up on whole percents: 0.125 is 12.5% and shows 13%, while 0.994 is 99.4%
    // and shows 99%.
    const std::pair<double, const char *> cases[]
        = {{0.456, "46%"}, {1, "100%"}, {0, "0%"}, {0.125, "13%"}, {0.994, "99%"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FixtureDeviceDetails::brightnessText(value), QString::fromLatin1(text)) << value;
}

// Values from outside the knob's range, and a device without lights, show without harm.
TEST_F(DeviceDetails, OddDeviceValuesShowWithinTheKnobsRange)
{
    // Brightness values above 1 show as 1, values below 0 as 0, and NaN as 0; a value in range is
    // kept.
    const std::pair<double, double> cases[]
        = {{1.7, 1}, {-0.2, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {0.3, 0.3}};
    show(deviceDetailsWith(0, 0.5));
    // The second fact is the light count, 0 for this device.
    EXPECT_EQ(details->shownFacts()[1], QStringLiteral("0"));
    for (const auto &[stored, shown] : cases) {
        details->setDevice(deviceDetailsWith(0, stored));
        EXPECT_NEAR(details->maxBrightnessKnob()->value(), shown, 1e-9) << stored;
        EXPECT_DOUBLE_EQ(details->maxBrightnessKnob()->fraction(), shown) << stored;
    }
}

// "Refresh Device" reads the device from the network: its facts and address come back; a device
// the network does not know leaves the pane as it was.
TEST_F(DeviceDetails, RefreshDeviceTakesWhatTheNetworkReports)
{
    const FixtureDevice stale = deviceDetailsWith(1, 0.4);
    test::await(stale.add());
    show(stale);
    EXPECT_EQ(details->shownFacts(), QStringList({"Old", "1", "1", ""}));
    test::PageWindow::click(details->refreshButton());
    // Refresh answers asynchronously, so the test waits until the pane's device differs from the
    // stale one.
    test::waitUntil([&] { return details->device() != stale; });
    EXPECT_EQ(details->shownFacts(), QStringList({"WLED 0.14.0", "60", "42", "192.168.1.23"}));
    // The facts come from the network, but the maximum brightness stays the stored 0.4.
    EXPECT_NEAR(details->maxBrightnessKnob()->value(), 0.4, 1e-6) << "the stored brightness";

    const FixtureDevice offline
        = test::offlineFixtureDevice(QStringLiteral("x"), QStringLiteral("X"));
    test::await(offline.add());
    details->setDevice(offline);
    test::PageWindow::click(details->refreshButton());
    // After the reply for an unknown device is delivered, the pane still holds the same device.
    test::awaitPostedReplies();
    EXPECT_EQ(details->device(), offline);
}

// A continuous turn of the knob reaches the engine once, with the value it ended on.
TEST_F(DeviceDetails, AKnobBurstSavesOnceWithTheLastValue)
{
    const FixtureDevice device
        = test::offlineFixtureDevice(QStringLiteral("d"), QStringLiteral("D"));
    test::await(device.add());
    show(device);
    QSignalSpy saved(details, &FixtureDeviceDetails::maxBrightnessSaved);
    // Twelve moves of 3 pixels downwards, 36 in all, lower the knob from 1.0 to 0.82, that is
    // 0.005 per pixel.
    test::dragKnob(details->maxBrightnessKnob(), QList<int>(12, -3));
    const double last = details->maxBrightness();
    ASSERT_NEAR(last, 0.82, 1e-9);
    // Waits for the signal and for the stored value, so the count below is taken after the save
    // has landed.
    test::waitUntil([&] {
        const std::optional<FixtureDevice> stored = test::storedFixtureDevice(device.id());
        return !saved.isEmpty() && std::abs(stored->maxBrightness() - last) < 1e-6;
    });
    // Twelve moves give one save, carrying the device's id.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().first().toString(), device.id());
}

TEST_F(DeviceDetails, WarningRowsOnlyForTheWarningHealth)
{
    struct Case
    {
        FixtureHealth health;
        QStringList rows;
    };
    // Only Warning health gives rows, one per message, shown as given with tags kept; the other
    // healths give none.
    const Case cases[] = {
        {FixtureHealth_Warning({QStringLiteral("One"), QStringLiteral("<b>Two</b>")}),
         {"One", "<b>Two</b>"}},
        {FixtureHealth_Unreachable(QStringLiteral("Gone")), {}},
        {FixtureHealth_Error(QStringLiteral("Broken")), {}},
        {FixtureHealth_Ok(), {}},
    };
    show(test::offlineFixtureDevice(QStringLiteral("d"), QStringLiteral("D")));
    for (const Case &c : cases) {
        details->setDevice(
            test::offlineFixtureDevice(QStringLiteral("d"), QStringLiteral("D"), c.health));
        EXPECT_EQ(details->shownWarnings(), c.rows) << c.health.toString().toStdString();
    }
}

} // namespace
