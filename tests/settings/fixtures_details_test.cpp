/*
 * Tests FixtureDetails, the pane that lists a fixture's mapped device ranges and hands each edit
 * to a callback, here recorded in `stores`. Every test stores three devices with 30, 20 and 1
 * lights. open() builds the pane on a fixture, waits for its progress ring to hide and its rows to
 * be clickable, and row() waits for one mapping row. Handed-over fixtures are compared through
 * detailsRanges, which flattens each mapping into device id, start, end and flipped. The cases
 * cover single hand-over of button and drag edits, knob edits that wait until the knob rests and
 * are kept within the device, flushing of a waiting edit on close or fixture change, refused
 * engine calls, and mappings of shrunk or absent devices.
 */
#include "pages/fixtures/add_mapped_device_dialog.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixture_device_list.h"
#include "settings/fixtures_test_fixture.h"
#include "support/deferred_reports.h"
#include "support/log_capture.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_knob.h"
#include "widgets/app_progress_ring.h"
#include "widgets/elided_label.h"
#include "widgets/reorderable_list.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using test::fixturesTestMapping;

// Three devices with 30, 20 and 1 lights; the knob cases rely on the strip's 30.
const FixtureDevice detailsStrip
    = test::fixturesTestDevice(QStringLiteral("dev-strip"), QStringLiteral("Strip"), 30);
const FixtureDevice detailsPanel
    = test::fixturesTestDevice(QStringLiteral("dev-panel"), QStringLiteral("Panel"), 20);
const FixtureDevice detailsBulb
    = test::fixturesTestDevice(QStringLiteral("dev-bulb"), QStringLiteral("Bulb"), 1);

// One mapping as a light range from start up to end, plus its reversal; the defaulted equality
// lets whole lists be compared in EXPECT_EQ.
struct DetailsRange
{
    QString deviceId;
    quint64 start;
    quint64 end;
    bool flipped = false;
    friend bool operator==(const DetailsRange &, const DetailsRange &) = default;
};

// Lets gtest print a failing range as, for example, "dev-strip 5..25 flipped".
std::ostream &operator<<(std::ostream &out, const DetailsRange &range)
{
    return out << range.deviceId.toStdString() << " " << range.start << ".." << range.end
               << (range.flipped ? " flipped" : "");
}

// Takes each mapping's device rect x as the start and x plus width as the end; a rect at x 5 with
// width 10 gives 5..15.
QList<DetailsRange> detailsRanges(const StripFixture &strip)
{
    QList<DetailsRange> ranges;
    for (const MappedDevice &mapping : strip.fixture().mappedDevices()) {
        const Rect rect = mapping.deviceRect();
        ranges.append({mapping.deviceId(), rect.x(), rect.x() + rect.width(), mapping.flipped()});
    }
    return ranges;
}

// The value text below a knob's ring, as the user reads it.
QString detailsKnobText(const AppKnob *knob)
{
    // The last QLabel child is taken as the value text.
    return knob->findChildren<QLabel *>().constLast()->text();
}

// The pane as the fixtures page hosts it, with the page's side reduced to recording what it is
// handed to store.
class FixtureDetailsPane : public test::EngineTest
{
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // No fixtures and exactly the three devices, so the pane's device read finds them.
        test::fixturesStoreExactly({}, {detailsStrip, detailsPanel, detailsBulb});
    }
    void TearDown() override { window.reset(); }

    FixtureDetails *open(const Fixture &fixture)
    {
        // The callback records every StripFixture the pane hands over, in order.
        pane = new FixtureDetails(fixture,
                                  [this](const StripFixture &edited) { stores.append(edited); });
        window = std::make_unique<test::PageWindow>(pane.data());
        // The ring hides once the pane has what it needs to show rows.
        test::waitUntil([&] { return !pane->progressRing()->isVisible(); });
        QList<QWidget *> rows;
        // Rows are collected until mappingRow returns null, which marks the end.
        for (int i = 0; pane->mappingRow(i); ++i)
            rows.append(pane->mappingRow(i)->row);
        test::PageWindow::waitUntilClickable(rows);
        return pane;
    }

    const FixtureDetails::MappingRow &row(int index) const
    {
        // Waits for the row to exist and then to be clickable before handing back a reference into
        // the pane.
        test::waitUntil([&] { return pane->mappingRow(index) != nullptr; });
        const FixtureDetails::MappingRow *found = pane->mappingRow(index);
        test::PageWindow::waitUntilClickable({found->row});
        return *found;
    }

    // Takes row `index` by its handle and drops it with the pointer below the last row.
    void dragRowToTheEnd(int index) const
    {
        QWidget *handle = row(index).dragHandle;
        QWindow *windowHandle = window->window()->windowHandle();
        const QPoint from = handle->mapTo(window->window(), handle->rect().center());
        QWidget *list = pane->mappingList();
        // The drop point is just right of the handle's x and 5 px above the list's bottom, below
        // the last row.
        const QPoint to
            = list->mapTo(window->window(), QPoint(handle->x() + 5, list->height() - 5));
        QTest::mouseMove(windowHandle, from);
        QTest::mousePress(windowHandle, Qt::LeftButton, {}, from);
        // The pointer moves in eight equal steps, so the list sees a drag; from (10,10) to (10,90)
        // it passes y 20, 30 and so on up to 90.
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(windowHandle, from + (to - from) * step / 8);
        QTest::mouseRelease(windowHandle, Qt::LeftButton, {}, to);
        // Posted events are delivered so the drop is processed before the caller checks stores.
        test::deliverPostedEvents();
    }

    static Fixture deskWith(QList<MappedDevice> mappings)
    {
        return test::fixturesTestFixture(
            QStringLiteral("fx-desk"), QStringLiteral("Desk"), std::move(mappings));
    }

    std::unique_ptr<test::PageWindow> window;
    QPointer<FixtureDetails> pane;
    QList<StripFixture> stores;
};

// Without the paired devices the pane cannot show a mapping: it reads them again when the user
// shows another fixture, instead of waiting for ever.
TEST_F(FixtureDetailsPane, AFailedReadOfTheDevicesIsLoggedAndReadAgainForTheNextFixtureShown)
{
    test::LogCapture log;
    // Scripts the device read to fail, so the pane has no devices to build rows from.
    test::scriptReply("fixture_device__fixture_device_all", R"([3, "engine fell over"])");
    pane = new FixtureDetails(deskWith({fixturesTestMapping(detailsStrip.id(), 0, 30)}),
                              [this](const StripFixture &edited) { stores.append(edited); });
    window = std::make_unique<test::PageWindow>(pane.data());
    test::waitUntil(
        [&] { return log.contains(Level::WARNING, QStringLiteral("devices could not be read")); });
    EXPECT_EQ(pane->mappingRow(0), nullptr);
    // Showing another fixture reads the devices again; this read is not scripted to fail, so the
    // row shows the panel's name.
    pane->setFixture(test::fixturesTestFixture(QStringLiteral("fx-shelf"),
                                               QStringLiteral("Shelf"),
                                               {fixturesTestMapping(detailsPanel.id(), 0, 20)}));
    EXPECT_EQ(row(0).name->text(), QStringLiteral("Panel"));
    EXPECT_FALSE(pane->progressRing()->isVisible());
    // A failed read hands nothing over.
    EXPECT_TRUE(stores.isEmpty());
}

// Each edit other than a knob's is handed over once and at once, and the rows follow it.
TEST_F(FixtureDetailsPane, ReverseReorderRemoveAndAddAreEachHandedOverOnce)
{
    // Strip over 0..30 and panel over 5..15, the starting point for every case.
    const Fixture desk = deskWith({fixturesTestMapping(detailsStrip.id(), 0, 30),
                                   fixturesTestMapping(detailsPanel.id(), 5, 15)});
    struct Case
    {
        const char *name;
        std::function<void(FixtureDetailsPane &)> edit;
        QList<DetailsRange> expected;
    };
    const QList<Case> cases{
        {"reverse the second",
         [](FixtureDetailsPane &t) { test::PageWindow::click(t.row(1).reversed); },
         {{detailsStrip.id(), 0, 30}, {detailsPanel.id(), 5, 15, true}}},
        {"drag the first below the second",
         [](FixtureDetailsPane &t) { t.dragRowToTheEnd(0); },
         {{detailsPanel.id(), 5, 15}, {detailsStrip.id(), 0, 30}}},
        {"remove the first",
         [](FixtureDetailsPane &t) { test::PageWindow::click(t.row(0).remove); },
         {{detailsPanel.id(), 5, 15}}},
        {"add the bulb, then the strip again",
         [](FixtureDetailsPane &t) {
             test::PageWindow::click(t.pane->addButton());
             t.window->waitForDialog();
             // The dialog offers every stored device, including the two already mapped.
             auto *dialog = t.window->openDialog()->findChild<AddMappedDeviceDialog *>();
             const QList<AppCheckbox *> boxes = dialog->deviceList()->checkboxes();
             ASSERT_EQ(boxes.size(), 3) << "mapped devices are offered too";
             test::PageWindow::waitUntilClickable({boxes.begin(), boxes.end()});
             // Clicking index 2 and then index 0 appends whole-device ranges for the bulb (0..1)
             // and then the strip (0..30), in that order.
             test::PageWindow::click(boxes[2]);
             test::PageWindow::click(boxes[0]);
             t.window->clickDialogButton(QStringLiteral("Add"));
         },
         {{detailsStrip.id(), 0, 30},
          {detailsPanel.id(), 5, 15},
          {detailsBulb.id(), 0, 1},
          {detailsStrip.id(), 0, 30}}},
    };
    // Each case opens a fresh pane on the same desk with an empty `stores`, and drops the window
    // at the end.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stores.clear();
        open(desk);
        c.edit(*this);
        // After the first hand-over, posted events are delivered so a second one would show up in
        // the count check.
        test::waitUntil([&] { return !stores.isEmpty(); });
        test::deliverPostedEvents();
        ASSERT_EQ(stores.size(), 1);
        EXPECT_EQ(detailsRanges(stores[0]), c.expected);
        EXPECT_EQ(detailsRanges(pane->stripFixture()), c.expected) << "the pane adopts its edit";
        // The last row's name must follow the last expected device, chosen through the nested
        // conditional.
        EXPECT_EQ(row(int(c.expected.size()) - 1).name->text(),
                  c.expected.last().deviceId == detailsStrip.id()       ? "Strip"
                      : c.expected.last().deviceId == detailsPanel.id() ? "Panel"
                                                                        : "Bulb");
        window.reset();
    }
}

// A knob's edit waits until the knob rests and is handed over once; its range keeps at least
// one light and never passes the device's last one.
TEST_F(FixtureDetailsPane, AKnobDragIsHandedOverOnceWithinTheDevicesLights)
{
    struct Case
    {
        const char *name;
        bool startKnob;
        double towards;
        DetailsRange expected;
    };
    // The strip is mapped 10..20. Start towards 25 stays at 19, one light before the end of 20.
    // End towards 5 becomes 11, one past the start of 10. End towards 40 stops at 30, the strip's
    // light count.
    const QList<Case> cases{
        {"start towards 25 stops before the end", true, 25, {detailsStrip.id(), 19, 20}},
        {"start towards 4", true, 4, {detailsStrip.id(), 4, 20}},
        {"end towards 5 stops after the start", false, 5, {detailsStrip.id(), 10, 11}},
        {"end towards 40 stops at the last light", false, 40, {detailsStrip.id(), 10, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stores.clear();
        open(deskWith({fixturesTestMapping(detailsStrip.id(), 10, 20)}));
        AppKnob *knob = c.startKnob ? row(0).start : row(0).end;
        test::fixturesDragKnob(knob, c.towards);
        // The knob shows the light that is kept, not where the drag left it.
        const double kept = double(c.startKnob ? c.expected.start : c.expected.end);
        // Right after the drag, and before the hand-over, the knob already holds the kept value.
        EXPECT_EQ(knob->value(), kept);
        EXPECT_EQ(detailsKnobText(knob), QString::number(qint64(kept)));
        // The edit waits while the knob rests; it is handed over only when the pending edit
        // clears.
        test::waitUntil([&] { return !pane->hasPendingEdit(); });
        ASSERT_EQ(stores.size(), 1);
        EXPECT_EQ(detailsRanges(stores[0]), QList<DetailsRange>{c.expected});
        EXPECT_EQ(knob->value(), kept);
        EXPECT_EQ(detailsKnobText(knob), QString::number(qint64(kept)));
        window.reset();
    }
}

// An edit still waiting belongs to the fixture it was made on: it is handed over at once when
// the pane goes or shows another fixture, never dropped and never applied to the other one.
TEST_F(FixtureDetailsPane, AWaitingKnobEditIsHandedOverAtOnceForItsOwnFixture)
{
    const Fixture shelf
        = test::fixturesTestFixture(QStringLiteral("fx-shelf"),
                                    QStringLiteral("Shelf"),
                                    {fixturesTestMapping(detailsPanel.id(), 0, 20)});
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "pane closed" : "another fixture shown");
        stores.clear();
        open(deskWith({fixturesTestMapping(detailsStrip.id(), 10, 20)}));
        // Deferred reports are held so the knob edit stays pending until the pane is deleted or
        // switched.
        test::holdDeferredReports(pane);
        test::fixturesDragKnob(row(0).end, 25);
        ASSERT_TRUE(pane->hasPendingEdit());
        // Deleting the pane directly also nulls the QPointer; the waiting edit must be handed over
        // during destruction.
        if (closing)
            delete pane.data();
        else
            pane->setFixture(shelf);
        ASSERT_EQ(stores.size(), 1);
        // The hand-over carries fx-desk's id and its 10..25 range, not the shelf.
        EXPECT_EQ(stores[0].id(), QStringLiteral("fx-desk"));
        EXPECT_EQ(detailsRanges(stores[0]), (QList<DetailsRange>{{detailsStrip.id(), 10, 25}}));
        if (!closing) {
            EXPECT_FALSE(pane->hasPendingEdit());
            // After the switch, the pane holds the shelf's panel range unchanged.
            EXPECT_EQ(detailsRanges(pane->stripFixture()),
                      (QList<DetailsRange>{{detailsPanel.id(), 0, 20}}));
            EXPECT_EQ(row(0).name->text(), "Panel");
        }
        window.reset();
    }
}

// Two knobs moved within one rest are both kept, and a reversal right after a knob edit builds
// on it instead of being undone by it.
TEST_F(FixtureDetailsPane, EditsMadeWhileAKnobEditWaitsBuildOnIt)
{
    open(deskWith({fixturesTestMapping(detailsStrip.id(), 10, 20)}));
    // Both knob drags land within one rest, so their changes combine to 5..25.
    test::fixturesDragKnob(row(0).start, 5);
    test::fixturesDragKnob(row(0).end, 25);
    // Reversing while the knob edit waits first hands over the combined range, then the reversal
    // on top of it: two stores, with none left pending.
    test::PageWindow::click(row(0).reversed);
    ASSERT_EQ(stores.size(), 2);
    EXPECT_EQ(detailsRanges(stores[0]), (QList<DetailsRange>{{detailsStrip.id(), 5, 25}}));
    EXPECT_EQ(detailsRanges(stores[1]), (QList<DetailsRange>{{detailsStrip.id(), 5, 25, true}}));
    EXPECT_FALSE(pane->hasPendingEdit());
}

// Ranges the pane did not make (a device that now reports fewer lights, or none) give the knobs
// valid ranges only.
TEST_F(FixtureDetailsPane, CrossedOrEmptyRangesOnlyEverBecomeValidRanges)
{
    // Shrunk has 5 lights and dark has none, so mappings can point past the device's end.
    const FixtureDevice shrunk
        = test::fixturesTestDevice(QStringLiteral("dev-shrunk"), QStringLiteral("Shrunk"), 5);
    const FixtureDevice dark
        = test::fixturesTestDevice(QStringLiteral("dev-dark"), QStringLiteral("Dark"), 0);
    test::fixturesStoreExactly({}, {shrunk, dark});
    struct Case
    {
        const char *name;
        MappedDevice mapping;
        bool startKnob;
        double towards;
        std::optional<DetailsRange> expected;
    };
    // Traced cases: start towards 2 on 10..20 over 5 lights gives 2..5; end towards 1 gives 4..5;
    // the end of an empty 0..0 range gives 0..1; a device without lights hands nothing over.
    const QList<Case> cases{
        {"start of a range past the device's end",
         fixturesTestMapping(shrunk.id(), 10, 20),
         true,
         2,
         DetailsRange{shrunk.id(), 2, 5}},
        {"end of a range past the device's end",
         fixturesTestMapping(shrunk.id(), 10, 20),
         false,
         1,
         DetailsRange{shrunk.id(), 4, 5}},
        {"end of an empty range",
         fixturesTestMapping(shrunk.id(), 0, 0),
         false,
         0,
         DetailsRange{shrunk.id(), 0, 1}},
        {"a device without lights", fixturesTestMapping(dark.id(), 0, 0), false, 3, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stores.clear();
        test::LogCapture log;
        open(deskWith({c.mapping}));
        AppKnob *knob = c.startKnob ? row(0).start : row(0).end;
        // Even for a crossed or empty range, the knob's bounds never invert.
        EXPECT_LE(knob->minimum(), knob->maximum());
        // A knob that cannot move still reports its value: the pane ignores it.
        emit knob->valueChanged(c.towards);
        test::waitUntil([&] { return !pane->hasPendingEdit(); });
        if (c.expected) {
            ASSERT_EQ(stores.size(), 1);
            EXPECT_EQ(detailsRanges(stores[0]), QList<DetailsRange>{*c.expected});
        } else {
            EXPECT_TRUE(stores.isEmpty());
        }
        // These ranges are handled without any warning being logged.
        EXPECT_FALSE(log.contains(Level::WARNING, QStringLiteral("could not")));
        window.reset();
    }
}

TEST_F(FixtureDetailsPane, AnEditTheEngineRefusesIsLoggedAndTheStoredFixtureShown)
{
    open(deskWith({fixturesTestMapping(detailsStrip.id(), 0, 30)}));
    test::LogCapture log;
    // Scripts the reversal call to be refused by the engine.
    test::scriptReply("strip_fixture__strip_fixture_set_flipped", R"([1, "index out of range"])");
    test::PageWindow::click(row(0).reversed);
    test::deliverPostedEvents();
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("could not be reversed")));
    EXPECT_TRUE(stores.isEmpty());
    // After the refusal, the checkbox returns to unchecked and the pane keeps the stored,
    // unreversed fixture.
    EXPECT_FALSE(row(0).reversed->value());
    EXPECT_EQ(detailsRanges(pane->stripFixture()),
              (QList<DetailsRange>{{detailsStrip.id(), 0, 30}}));

    // The refusal leaves no stuck state: the next click reverses the mapping and hands it over
    // once.
    test::PageWindow::click(row(0).reversed);
    ASSERT_EQ(stores.size(), 1) << "the next edit works again";
    EXPECT_TRUE(stores[0].fixture().mappedDevices()[0].flipped());
}

// A fixture whose device was deleted still lists its mapping, by the device's id.
TEST_F(FixtureDetailsPane, AMappingOfADeviceNoLongerPairedShowsItsId)
{
    // dev-gone is not among the stored devices, so the row falls back to the id as its name.
    open(deskWith({fixturesTestMapping(QStringLiteral("dev-gone"), 2, 8)}));
    EXPECT_EQ(row(0).name->text(), "dev-gone");
    // With no light count known, the end knob's maximum is the mapping's own end of 8.
    EXPECT_EQ(row(0).end->maximum(), 8.0);
    // Moving the start to 4 keeps the end at 8, giving 4..8 under the same id.
    test::fixturesDragKnob(row(0).start, 4);
    test::waitUntil([&] { return !pane->hasPendingEdit(); });
    ASSERT_EQ(stores.size(), 1);
    EXPECT_EQ(detailsRanges(stores[0]), (QList<DetailsRange>{{QStringLiteral("dev-gone"), 4, 8}}));
}

} // namespace
