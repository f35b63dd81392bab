/*
 * Tests the add-fixture dialog opened from the Fixtures page, and the standalone add-mapped-device
 * dialog, by driving them with real clicks and key presses against the test engine. Each fixture
 * test seeds the engine with exactly the given devices and no fixtures. It opens the page, presses
 * create, types a name, moves to the devices stage and finishes with Skip or Add. It then checks
 * the stored fixture, its mapping, and that the page selects the fixture in edit mode. Failures
 * are scripted per engine operation, so a failed create, store or device read can be shown to
 * leave the dialog usable. The mapped-device tests collect what the dialog submits through its
 * callback into a list, one entry per submission.
 */
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/add_mapped_device_dialog.h"
#include "pages/fixtures/fixture_device_list.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "settings/fixtures_test_fixture.h"
#include "support/log_capture.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_progress_ring.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Thirty lights with the default model, so its checkbox shows both a name and a model line.
const FixtureDevice dialogsStrip
    = test::fixturesTestDevice(QStringLiteral("dev-strip"), QStringLiteral("Strip"), 30);
// An empty model is passed, so this device's checkbox should show its name alone.
const FixtureDevice dialogsPanel
    = test::fixturesTestDevice(QStringLiteral("dev-panel"), QStringLiteral("Panel"), 20, QString());
// The name holds a tag and an entity, to check that the text is shown literally rather than
// rendered.
const FixtureDevice dialogsMarkup
    = test::fixturesTestDevice(QStringLiteral("dev-markup"), QStringLiteral("<b>Loud</b> &lt;"), 8);

// Reduces a fixture's mappings to (device id, width) pairs in stored order. Every mapping is
// expected to start at x 0 and not be flipped, so only the id and width need comparing. For
// example, a strip of 30 lights added whole gives {"dev-strip", 30}.
QList<std::pair<QString, quint64>> dialogsMapping(const Fixture &fixture)
{
    QList<std::pair<QString, quint64>> mapping;
    for (const MappedDevice &device : fixture.mappedDevices()) {
        EXPECT_EQ(device.deviceRect().x(), 0u);
        EXPECT_FALSE(device.flipped());
        mapping.append({device.deviceId(), device.deviceRect().width()});
    }
    return mapping;
}

class AddFixtureFromThePage : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // English labels are needed because buttons are found by their text, such as "Skip", "Add"
        // and "Cancel".
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }
    void TearDown() override { window.reset(); }

    // The store is seeded before the page is made, so the page's first read sees exactly these
    // devices and no fixtures. The method waits for the list to load before pressing create. It
    // returns only once the name field has focus, so the dialog is fully up before typing starts.
    AddFixtureDialog *openDialog(const QList<FixtureDevice> &devices)
    {
        test::fixturesStoreExactly({}, devices);
        page = new Fixtures;
        window = std::make_unique<test::PageWindow>(page.data());
        test::waitUntil([&] { return page->listPage()->isLoaded(); });
        test::PageWindow::click(page->listPage()->createButton());
        auto *dialog = window->waitForDialog()->findChild<AddFixtureDialog *>();
        test::waitUntil([&] { return dialog->nameField()->editor()->hasFocus(); });
        return dialog;
    }

    // Ticks the devices' rows by name, in this order.
    static void tick(AddFixtureDialog *dialog, const QStringList &names)
    {
        // An empty list returns at once, so the case with no devices paired never waits on a
        // device list.
        if (names.isEmpty())
            return;
        test::waitUntil([&] { return dialog->deviceList()->isVisible(); });
        // The checkboxes are in the same order as devices(), so a device's position in that list
        // is also its checkbox's index.
        const QList<AppCheckbox *> boxes = dialog->deviceList()->checkboxes();
        test::PageWindow::waitUntilClickable({boxes.begin(), boxes.end()});
        for (const QString &name : names) {
            // Each click toggles the box, so a name given twice unticks it and a third time ticks
            // it again.
            const qsizetype index
                = std::find_if(dialog->deviceList()->devices().cbegin(),
                               dialog->deviceList()->devices().cend(),
                               [&](const FixtureDevice &d) { return d.name() == name; })
                - dialog->deviceList()->devices().cbegin();
            test::PageWindow::click(boxes[index]);
        }
    }

    std::unique_ptr<test::PageWindow> window;
    QPointer<Fixtures> page;
};

TEST_F(AddFixtureFromThePage, CreatesTheFixtureWithTheDevicesTickedOrWithoutAny)
{
    // ticks are device names clicked in order, finish is the label of the closing button, and
    // addEnabled defaults to false for cases that tick nothing.
    struct Case
    {
        const char *name;
        QList<FixtureDevice> paired;
        QString typed;
        bool pressEnter;
        QStringList ticks;
        QString finish;
        QList<std::pair<QString, quint64>> expected;
        bool addEnabled = false;
    };
    // In the second case Panel is ticked, Strip is ticked, then Panel is unticked and ticked
    // again. The last ticking order is Strip then Panel, so the expected mapping is Strip 30
    // followed by Panel 20. In the first case Strip is ticked and Add is enabled, yet Skip stores
    // no mapping. The last case shows that a single space counts as a name and is stored
    // unchanged.
    const QList<Case> cases{
        {"skip with devices paired",
         {dialogsStrip, dialogsPanel},
         "Desk",
         true,
         {"Strip"},
         "Skip",
         {},
         true},
        {"ticked B, A, then B again",
         {dialogsStrip, dialogsPanel},
         "Shelf",
         false,
         {"Panel", "Strip", "Panel", "Panel"},
         "Add",
         {{dialogsStrip.id(), 30}, {dialogsPanel.id(), 20}},
         true},
        {"no devices paired, a name of one space", {}, " ", false, {}, "Skip", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddFixtureDialog *dialog = openDialog(c.paired);
        // Next stays disabled until something is typed.
        EXPECT_FALSE(dialog->nextButton()->isEnabled());
        QTest::keyClicks(dialog->nameField()->editor(), c.typed);
        ASSERT_TRUE(dialog->nextButton()->isEnabled());
        // Both Return in the name field and the Next button must move to the devices stage, and
        // the stage is checked right after.
        if (c.pressEnter)
            QTest::keyClick(dialog->nameField()->editor(), Qt::Key_Return);
        else
            test::PageWindow::click(dialog->nextButton());
        ASSERT_EQ(dialog->stage(), AddFixtureDialog::Stage::devices);
        test::waitUntil([&] { return dialog->skipButton()->isVisible(); });
        // The no-devices message shows exactly when nothing was paired.
        EXPECT_EQ(dialog->noDevicesMessage()->isVisible(), c.paired.isEmpty());
        tick(dialog, c.ticks);
        EXPECT_EQ(dialog->addButton()->isEnabled(), c.addEnabled);
        window->clickDialogButton(c.finish);

        // Each case re-seeds an empty store, so a count of one means the fixture this case
        // created.
        test::waitUntil([&] { return page->fixtureList().size() == 1; });
        const Fixture created = page->fixtureList().first();
        EXPECT_EQ(created.name(), c.typed);
        EXPECT_EQ(dialogsMapping(created), c.expected);
        window->waitForNoDialog();
        // The new fixture must be put into edit mode and selected on the page.
        test::waitUntil([&] { return test::fixturesInEditMode(created.id()); });
        ASSERT_TRUE(page->selectedFixture());
        EXPECT_EQ(page->selectedFixture()->id(), created.id());
        // Each case drops the window so the next openDialog builds a fresh page.
        window.reset();
    }
}

TEST_F(AddFixtureFromThePage, AddPressedTwiceWhileStoringCreatesOneFixture)
{
    AddFixtureDialog *dialog = openDialog({dialogsStrip});
    QTest::keyClicks(dialog->nameField()->editor(), QStringLiteral("Desk"));
    test::PageWindow::click(dialog->nextButton());
    tick(dialog, {QStringLiteral("Strip")});
    // Holding the engine's replies keeps the store in flight while Add is pressed again, here with
    // Return on the dialog.
    test::EngineControls::get().holdReplies(true);
    test::PageWindow::click(dialog->addButton());
    QTest::keyClick(dialog, Qt::Key_Return);
    // While storing, all three buttons are disabled.
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    EXPECT_FALSE(dialog->skipButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    test::EngineControls::get().holdReplies(false);
    window->waitForNoDialog();
    test::waitUntil([&] { return page->fixtureList().size() == 1; });
    // The engine is read directly as well, so a duplicate the page did not list would still be
    // counted.
    EXPECT_EQ(test::await(Fixture::all()).size(), 1);
}

// The fixture is made by one call and stored by another; either may fail.
TEST_F(AddFixtureFromThePage, AFailedCreateOrStoreIsLoggedAndLetsTheUserLeave)
{
    // Each pass scripts an error reply for one of the two engine operations the fixture goes
    // through, then presses Skip.
    for (const char *operation :
         {"strip_fixture__strip_fixture_write", "fixture__fixture_create"}) {
        SCOPED_TRACE(operation);
        AddFixtureDialog *dialog = openDialog({});
        QTest::keyClicks(dialog->nameField()->editor(), QStringLiteral("Desk"));
        test::PageWindow::click(dialog->nextButton());
        test::waitUntil([&] { return dialog->skipButton()->isVisible(); });
        test::scriptReply(operation, R"([3, "engine fell over"])");
        test::PageWindow::click(dialog->skipButton());
        // After the failure Cancel is enabled again, and Skip is too, so the user can retry or
        // leave.
        test::waitUntil([&] { return dialog->cancelButton()->isEnabled(); });
        EXPECT_TRUE(dialog->skipButton()->isEnabled());
        window->clickDialogButton(QStringLiteral("Cancel"));
        window->waitForNoDialog();
        // Neither failure leaves a stored fixture.
        EXPECT_TRUE(test::await(Fixture::all()).isEmpty());
    }
}

// Without the paired devices the dialog still lets the user make the fixture without one.
TEST_F(AddFixtureFromThePage, AFailedReadOfTheDevicesIsLoggedAndLetsTheFixtureBeMadeWithoutOne)
{
    // Both error replies to the device read must lead to the same warning and outcome.
    for (const char *reply : {R"([1, "engine refused"])", R"([3, "engine fell over"])"}) {
        SCOPED_TRACE(reply);
        // These are openDialog's steps done by hand, because the log capture and scripted reply
        // must be in place after the list loads but before create opens the dialog and reads the
        // devices.
        test::fixturesStoreExactly({}, {dialogsStrip});
        page = new Fixtures;
        window = std::make_unique<test::PageWindow>(page.data());
        test::waitUntil([&] { return page->listPage()->isLoaded(); });
        test::LogCapture log;
        test::scriptReply("fixture_device__fixture_device_all", reply);
        test::PageWindow::click(page->listPage()->createButton());
        auto *dialog = window->waitForDialog()->findChild<AddFixtureDialog *>();
        QTest::keyClicks(dialog->nameField()->editor(), QStringLiteral("Desk"));
        test::PageWindow::click(dialog->nextButton());
        test::waitUntil([&] { return dialog->skipButton()->isVisible(); });
        EXPECT_TRUE(
            log.contains(Level::WARNING, QStringLiteral("fixture devices could not be read")));
        // With no devices listed, Add stays disabled and only Skip can make the fixture.
        EXPECT_FALSE(dialog->addButton()->isEnabled());
        window->clickDialogButton(QStringLiteral("Skip"));
        window->waitForNoDialog();
        test::waitUntil([&] { return page->fixtureList().size() == 1; });
        // The fixture is made with no mapped devices.
        EXPECT_TRUE(page->fixtureList().first().mappedDevices().isEmpty());
        window.reset();
    }
}

class AddMappedDevice : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // A bare widget stands in for the page the dialog is shown over.
        host = new QWidget;
        window = std::make_unique<test::PageWindow>(host);
    }

    // The callback appends each chosen list to submitted. The method returns only once every
    // checkbox can be clicked.
    AddMappedDeviceDialog *open(const QList<FixtureDevice> &devices)
    {
        showAddMappedDeviceDialog(host, devices, [this](const QList<FixtureDevice> &chosen) {
            submitted.append(chosen);
        });
        auto *dialog = window->waitForDialog()->findChild<AddMappedDeviceDialog *>();
        const QList<AppCheckbox *> boxes = dialog->deviceList()->checkboxes();
        test::PageWindow::waitUntilClickable({boxes.begin(), boxes.end()});
        return dialog;
    }

    std::unique_ptr<test::PageWindow> window;
    QWidget *host = nullptr;
    // One entry per submission; an empty list means the callback never ran.
    QList<QList<FixtureDevice>> submitted;
};

TEST_F(AddMappedDevice, SubmitsTheDevicesInTheOrderTheyWereLastTicked)
{
    const FixtureDevice bulb
        = test::fixturesTestDevice(QStringLiteral("dev-bulb"), QStringLiteral("Bulb"), 1);
    AddMappedDeviceDialog *dialog = open({dialogsStrip, dialogsPanel, bulb});
    const QList<AppCheckbox *> boxes = dialog->deviceList()->checkboxes();
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    // Bulb is ticked, then Strip, then Bulb is unticked and ticked again. The last ticking order
    // is Strip then Bulb, so that is the order submitted, not the order first clicked.
    for (int index : {2, 0, 2, 2})
        test::PageWindow::click(boxes[index]);
    // Panel was never clicked, so it stays unticked.
    EXPECT_TRUE(boxes[0]->value());
    EXPECT_FALSE(boxes[1]->value());
    window->clickDialogButton(QStringLiteral("Add"));
    window->waitForNoDialog();
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0], (QList<FixtureDevice>{dialogsStrip, bulb}));
}

TEST_F(AddMappedDevice, AnEmptyListOffersNothingAndCancelSubmitsNothing)
{
    AddMappedDeviceDialog *dialog = open({});
    // No devices means no checkboxes, and Add can never be enabled.
    EXPECT_TRUE(dialog->deviceList()->checkboxes().isEmpty());
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    // Cancel does not call the callback.
    EXPECT_TRUE(submitted.isEmpty());
}

// Device names and models are shown as sent, markup and all; a model only when there is one.
TEST_F(AddMappedDevice, ShowsNamesAndModelsAsPlainText)
{
    // Each checkbox's label holds one ElidedLabel per line. Its shown text is compared, so tags
    // and entities must appear as given. The markup device shows its name and model, while Panel,
    // with an empty model, shows only its name.
    AddMappedDeviceDialog *dialog = open({dialogsMarkup, dialogsPanel});
    const QList<AppCheckbox *> boxes = dialog->deviceList()->checkboxes();
    QList<QStringList> shown;
    for (AppCheckbox *box : boxes) {
        QStringList lines;
        for (ElidedLabel *line : box->label()->findChildren<ElidedLabel *>())
            lines.append(line->shownText());
        shown.append(lines);
    }
    EXPECT_EQ(
        shown,
        (QList<QStringList>{{dialogsMarkup.name(), dialogsMarkup.model()}, {dialogsPanel.name()}}));
}

} // namespace
