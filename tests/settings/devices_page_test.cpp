/*
 * Tests the Devices tab: its empty state, how rows show names and health icons, the selection
 * after a delete, and how health events and refused or late brightness saves reach the details
 * pane. The fixture places FixtureDevices inside AppEvents, whose event stream is built from a
 * StreamController the test owns, so healthChanged delivers events on demand. open waits until the
 * page has loaded and every device has a clickable row. SetUp and TearDown empty the store, and
 * stored devices are added before open.
 */
#include "app_services/app_events.h"
#include "devices_fixture.h"
#include "l10n/app_localizations.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "pages/devices/fixture_health_icon.h"
#include "pages/library/library_list_page.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_knob.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_progress_ring.h"
#include "widgets/material_icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The Devices tab in a window, under application events that the test sends itself.
class DevicesPage : public test::EngineTest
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

    void store(const QList<FixtureDevice> &devices)
    {
        for (const FixtureDevice &device : devices)
            test::await(device.add());
    }

    void open()
    {
        page = new FixtureDevices;
        // Each request for the event stream wraps the same shared controller, so events the test
        // adds reach the page.
        auto *events = new AppEvents(page, [this] { return quor::Stream<AppEvent>(eventSource); });
        window = std::make_unique<test::PageWindow>(events);
        test::waitUntil([this] { return page->isLoaded(); });
        waitForRows();
    }

    void waitForRows() const
    {
        // Rows appear after the devices are loaded, so the test waits until there is at least one
        // row per device.
        test::waitUntil(
            [this] { return page->listPage()->rows().size() >= page->devices().size(); });
        const QList<AppListTile *> rows = page->listPage()->rows();
        test::PageWindow::waitUntilClickable({rows.begin(), rows.end()});
    }

    void healthChanged(const QString &id)
    {
        eventSource->add(AppEvent(AppEvent_FixtureDeviceHealthChanged(id)));
    }

    QString selectedId() const
    {
        // An empty id stands for no selection.
        return page->selectedDevice() ? page->selectedDevice()->id() : QString();
    }

    std::shared_ptr<quor::StreamController<AppEvent>> eventSource
        = std::make_shared<quor::StreamController<AppEvent>>();
    FixtureDevices *page = nullptr;
    std::unique_ptr<test::PageWindow> window;
};

bool devicesPageStoredBrightnessIs(const QString &id, double value)
{
    const std::optional<FixtureDevice> device = test::storedFixtureDevice(id);
    // False when the device is not stored; otherwise compares within 1e-6.
    return device && std::abs(device->maxBrightness() - value) < 1e-6;
}

TEST_F(DevicesPage, AnEmptyListMakesTheAddButtonGlowAndShowsNoDetails)
{
    open();
    // With no devices, the create button glows, no details pane exists and the progress ring is
    // hidden once loading is done.
    EXPECT_TRUE(page->listPage()->createButton()->glow());
    EXPECT_EQ(page->details(), nullptr);
    EXPECT_FALSE(page->listPage()->progressRing()->isVisible());
}

// Each row names its device as typed, with the model below, and shows the health's icon before
// its delete button.
TEST_F(DevicesPage, RowsShowNamesLiterallyAndHealthIcons)
{
    struct Case
    {
        FixtureDevice device;
        std::optional<char32_t> icon;
        QColor color;
    };
    // An Ok health shows no icon. Warning gets the warning icon and color, and both Unreachable
    // and Error get the error icon and color.
    const Case cases[] = {
        {test::offlineFixtureDevice(QStringLiteral("ok"), QStringLiteral("<b>Desk</b> & %1")),
         std::nullopt,
         {}},
        {test::offlineFixtureDevice(QStringLiteral("warning"),
                                    QStringLiteral("Warned"),
                                    FixtureHealth_Warning({QStringLiteral("Firmware")})),
         MaterialIcons::warning,
         FixtureHealthIcon::warningColor},
        {test::offlineFixtureDevice(QStringLiteral("unreachable"),
                                    QStringLiteral("Gone"),
                                    FixtureHealth_Unreachable(QStringLiteral("No answer"))),
         MaterialIcons::error,
         FixtureHealthIcon::errorColor},
        {test::offlineFixtureDevice(QStringLiteral("error"),
                                    QStringLiteral("Broken"),
                                    FixtureHealth_Error(QStringLiteral("Failed"))),
         MaterialIcons::error,
         FixtureHealthIcon::errorColor},
    };
    for (const Case &c : cases)
        store({c.device});
    open();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.id().toStdString());
        AppListTile *row = page->listPage()->row(c.device.id());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text()->shownTitle(), c.device.name());
        EXPECT_EQ(row->text()->subtitle(), c.device.model());
        QList<AppIcon *> healthIcons;
        // The health icon is told apart from the delete button's icon by its parent not being an
        // AppIconButton.
        for (AppIcon *icon : row->trailing()->findChildren<AppIcon *>()) {
            if (!qobject_cast<AppIconButton *>(icon->parentWidget()))
                healthIcons.append(icon);
        }
        ASSERT_EQ(healthIcons.size(), c.icon ? 1 : 0);
        if (c.icon) {
            EXPECT_EQ(healthIcons[0]->icon(), *c.icon);
            EXPECT_EQ(healthIcons[0]->color(), c.color);
        }
        EXPECT_NE(page->deleteButton(c.device.id()), nullptr);
    }
}

TEST_F(DevicesPage, DeletingTheSelectedDeviceSelectsTheFirst)
{
    store({test::offlineFixtureDevice(QStringLiteral("a"), QStringLiteral("A")),
           test::offlineFixtureDevice(QStringLiteral("b"), QStringLiteral("B")),
           test::offlineFixtureDevice(QStringLiteral("c"), QStringLiteral("C"))});
    open();
    // The first device is selected when the page opens.
    EXPECT_EQ(selectedId(), QStringLiteral("a")) << "the first is selected at first";
    test::PageWindow::click(page->listPage()->row(QStringLiteral("b")));
    EXPECT_EQ(selectedId(), QStringLiteral("b"));
    EXPECT_EQ(page->details()->device().id(), QStringLiteral("b"));

    // Delete is confirmed in a dialog, then the page waits for its list to shrink, since deleting
    // is asynchronous.
    test::PageWindow::click(page->deleteButton(QStringLiteral("b")));
    window->clickDialogButton(QStringLiteral("Delete"));
    test::waitUntil([this] { return page->devices().size() == 2; });
    window->waitForNoDialog();
    EXPECT_EQ(test::storedFixtureDeviceIds(), QStringList({"a", "c"}));
    // With b gone, the selection falls back to the first device, and the list and details agree.
    EXPECT_EQ(selectedId(), QStringLiteral("a"));
    EXPECT_EQ(page->details()->device().id(), QStringLiteral("a"));
    EXPECT_EQ(page->listPage()->selectedId(), QStringLiteral("a"));
}

// A health report re-reads the list; the newer record reaches the details, but the brightness
// the user has just set stays on the knob and is saved.
TEST_F(DevicesPage, AHealthEventRefreshesWithoutLosingAPendingBrightness)
{
    const FixtureDevice device
        = test::offlineFixtureDevice(QStringLiteral("a"), QStringLiteral("A"));
    store({device});
    open();
    FixtureDeviceDetails *details = page->details();
    test::PageWindow::waitUntilClickable({details->maxBrightnessKnob()});
    // Two moves of 50 pixels downwards lower the knob from 1.0 to 0.5, a value not yet saved.
    test::dragKnob(details->maxBrightnessKnob(), {-50, -50});
    ASSERT_NEAR(details->maxBrightness(), 0.5, 1e-9);

    const FixtureHealth warned = FixtureHealth_Warning({QStringLiteral("Panel 3 is dark")});
    // Stores a record that differs only in its health and still carries the old brightness of 1.0.
    // It must not overwrite the 0.5 still waiting to be saved.
    store({FixtureDevice(device.id(),
                         device.name(),
                         device.model(),
                         device.lightCount(),
                         device.fps(),
                         device.maxBrightness(),
                         warned,
                         device.engineData())});
    healthChanged(device.id());
    // The health event makes the page re-read the list; the wait ends when the selected record has
    // the new health.
    test::waitUntil([&] { return page->selectedDevice()->health() == warned; });

    EXPECT_EQ(page->details(), details) << "the same pane takes the newer record";
    EXPECT_EQ(details->shownWarnings(), QStringList({"Panel 3 is dark"}));
    EXPECT_NEAR(details->maxBrightness(), 0.5, 1e-9);
    EXPECT_NEAR(details->maxBrightnessKnob()->value(), 0.5, 1e-9);
    test::waitUntil([&] { return devicesPageStoredBrightnessIs(device.id(), 0.5); });
    // The save re-reads the list, so the page's record follows.
    test::waitUntil([&] { return std::abs(page->selectedDevice()->maxBrightness() - 0.5) < 1e-6; });
    EXPECT_NEAR(details->maxBrightnessKnob()->value(), 0.5, 1e-9);
}

// A brightness the engine refuses is logged and the knob turns back to the one the device keeps;
// the next turn is saved.
TEST_F(DevicesPage, ARefusedBrightnessIsLoggedAndTheStoredOneShown)
{
    // Stored at 1.0, the value the knob must return to after the refusal.
    store({test::offlineFixtureDevice(QStringLiteral("a"), QStringLiteral("A"), {}, 1.0)});
    open();
    FixtureDeviceDetails *details = page->details();
    test::PageWindow::waitUntilClickable({details->maxBrightnessKnob()});
    test::LogCapture log;
    // The next brightness save gets a refusal.
    test::scriptReply("fixture_device__fixture_device_set_max_brightness", R"([1, "device busy"])");
    test::dragKnob(details->maxBrightnessKnob(), {-50, -50});
    ASSERT_NEAR(details->maxBrightnessKnob()->value(), 0.5, 1e-9);

    test::waitUntil([&] {
        return log.contains(Level::WARNING,
                            QStringLiteral("maximum brightness of a fixture device could not"));
    });
    // Posted events are delivered so that the knob turns back to the stored 1.0.
    test::deliverPostedEvents();
    EXPECT_NEAR(details->maxBrightnessKnob()->value(), 1.0, 1e-9);
    EXPECT_NEAR(details->maxBrightness(), 1.0, 1e-9);
    EXPECT_TRUE(devicesPageStoredBrightnessIs(QStringLiteral("a"), 1.0));

    // The scripted refusal covered only one save, so this turn is stored.
    test::dragKnob(details->maxBrightnessKnob(), {-50, -50});
    test::waitUntil([] { return devicesPageStoredBrightnessIs(QStringLiteral("a"), 0.5); });
}

// A brightness set just before the user picks another device, or leaves the tab, belongs to the
// device it was set on.
TEST_F(DevicesPage, ABrightnessSetJustBeforeLeavingIsSavedToItsDevice)
{
    enum class Leave { otherDevice, page };
    for (Leave leave : {Leave::otherDevice, Leave::page}) {
        SCOPED_TRACE(leave == Leave::page ? "page closed" : "other device picked");
        test::removeAllFixtureDevices();
        store({test::offlineFixtureDevice(QStringLiteral("a"), QStringLiteral("A"), {}, 1.0),
               test::offlineFixtureDevice(QStringLiteral("b"), QStringLiteral("B"), {}, 0.3)});
        open();
        test::PageWindow::waitUntilClickable({page->details()->maxBrightnessKnob()});
        // The drag is followed at once by leaving, before its save has necessarily reached the
        // engine.
        test::dragKnob(page->details()->maxBrightnessKnob(), {-50, -50});
        if (leave == Leave::otherDevice) {
            // Picking b shows b's own brightness of 0.3, not the value just set on a.
            test::PageWindow::click(page->listPage()->row(QStringLiteral("b")));
            EXPECT_EQ(page->details()->device().id(), QStringLiteral("b"));
            EXPECT_NEAR(page->details()->maxBrightnessKnob()->value(), 0.3, 1e-6);
        } else {
            // Closing the window while the save is still pending must still store it on a.
            window.reset();
        }
        // a gets the value set on it, and b keeps its 0.3.
        test::waitUntil([] { return devicesPageStoredBrightnessIs(QStringLiteral("a"), 0.5); });
        EXPECT_TRUE(devicesPageStoredBrightnessIs(QStringLiteral("b"), 0.3));
        // Clears the window before the next case, in the branch that picked another device.
        window.reset();
    }
}

} // namespace
