/*
 * Tests the Fixtures page. It covers loading and listing, selection and edit mode, rename, delete,
 * a knob edit still pending when the page goes, literal display of markup, and hosting as a
 * Settings tab. Each test seeds the engine with exactly its fixtures and devices, opens the page
 * in a PageWindow and waits for the list to load. close() deletes the page and delivers posted
 * events, as a tab switch disposes it. Edit mode is read from FixtureControls, and the order of
 * edit-mode changes is read from the engine's captured log lines.
 */
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "pages/settings/settings.h"
#include "settings/fixtures_test_fixture.h"
#include "support/deferred_reports.h"
#include "support/log_capture.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_progress_ring.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/tab_controller.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const FixtureDevice fixturesPageStrip
    = test::fixturesTestDevice(QStringLiteral("dev-strip"), QStringLiteral("Strip"), 60);
const FixtureDevice fixturesPagePanel
    = test::fixturesTestDevice(QStringLiteral("dev-panel"), QStringLiteral("Panel"), 60);

class FixturesPage : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }
    // The locale is reset because one test switches to French.
    void TearDown() override
    {
        window.reset();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    Fixtures *open()
    {
        page = new Fixtures;
        window = std::make_unique<test::PageWindow>(page.data());
        test::waitUntil([&] { return page->listPage()->isLoaded(); });
        return page;
    }

    // Closes the page as a tab switch does.
    void close()
    {
        // The page is a QPointer, so it reads null after this delete. Delivering posted events
        // then runs the work queued as the page goes.
        delete page.data();
        test::deliverPostedEvents();
    }

    // A row may appear after loading, so the method waits for it to exist and then to be
    // clickable.
    AppListTile *rowOnceShown(const QString &id) const
    {
        test::waitUntil([&] { return page->listPage()->row(id) != nullptr; });
        AppListTile *row = page->listPage()->row(id);
        test::PageWindow::waitUntilClickable({row});
        return row;
    }

    void chooseAction(const QString &id, const QString &label) const
    {
        rowOnceShown(id);
        test::PageWindow::choose(page->listPage()->actionMenu(id), label);
    }

    QStringList subtitles() const
    {
        QStringList shown;
        // One subtitle per row in shown order, with an empty string where a row has none.
        for (AppListTile *row : page->listPage()->rows())
            shown.append(row->text()->subtitle().value_or(QString()));
        return shown;
    }

    std::unique_ptr<test::PageWindow> window;
    QPointer<Fixtures> page;
};

TEST_F(FixturesPage, AnEmptyListMakesTheAddButtonGlowAndShowsNoDetails)
{
    test::fixturesStoreExactly({});
    // Replies are held so the load stays pending. Meanwhile the ring shows and the create button
    // does not glow.
    test::EngineControls::get().holdReplies(true);
    page = new Fixtures;
    window = std::make_unique<test::PageWindow>(page.data());
    EXPECT_TRUE(page->listPage()->progressRing()->isVisible()) << "the ring shows until loaded";
    EXPECT_FALSE(page->listPage()->createButton()->glow());
    test::EngineControls::get().holdReplies(false);

    test::waitUntil([&] { return page->listPage()->isLoaded(); });
    EXPECT_FALSE(page->listPage()->progressRing()->isVisible());
    // Once an empty list has loaded, the ring hides, the button glows and there is no details
    // pane.
    EXPECT_TRUE(page->listPage()->createButton()->glow());
    EXPECT_EQ(page->details(), nullptr);
}

// The first read selects the first fixture and puts it in edit mode; rows read the fixture's
// width and the number of its devices.
TEST_F(FixturesPage, ListsFixturesWithWidthAndDeviceCountAndSelectsTheFirst)
{
    using test::fixturesTestMapping;
    // Widths are the sum of mapping widths: two is 60 + 60 = 120 over 2 devices, one covers lights
    // 10 to 30 for 20 over 1 device, and none is 0.
    const Fixture two
        = test::fixturesTestFixture(QStringLiteral("fx-two"),
                                    QStringLiteral("Desk"),
                                    {fixturesTestMapping(fixturesPageStrip.id(), 0, 60),
                                     fixturesTestMapping(fixturesPagePanel.id(), 0, 60)});
    const Fixture one
        = test::fixturesTestFixture(QStringLiteral("fx-one"),
                                    QStringLiteral("Shelf"),
                                    {fixturesTestMapping(fixturesPageStrip.id(), 10, 30)});
    const Fixture none
        = test::fixturesTestFixture(QStringLiteral("fx-none"), QStringLiteral("Spare"));
    test::fixturesStoreExactly({two, one, none}, {fixturesPageStrip, fixturesPagePanel});

    // The page is opened once per language. The expected strings use the singular form for 0 as
    // for 1 in both languages.
    for (const auto &[language, expected] :
         {std::pair{"en", QStringList{"120px 2 devices", "20px 1 device", "0px 0 device"}},
          std::pair{
              "fr",
              QStringList{"120px 2 périphériques", "20px 1 périphérique", "0px 0 périphérique"}}}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        open();
        test::waitUntil([&] { return page->listPage()->rows().size() == 3; });
        EXPECT_EQ(subtitles(), expected) << language;
        ASSERT_TRUE(page->selectedFixture());
        // fx-two is stored first, so it is the one selected.
        EXPECT_EQ(page->selectedFixture()->id(), two.id());
        EXPECT_TRUE(page->listPage()->row(two.id())->isSelected());
        ASSERT_NE(page->details(), nullptr);
        EXPECT_EQ(page->details()->stripFixture().id(), two.id());
        test::waitUntil([&] { return test::fixturesInEditMode(two.id()); });
        close();
        // Closing the page takes the selected fixture out of edit mode.
        test::waitUntil([&] { return !test::fixturesInEditMode(two.id()); });
        window.reset();
    }
}

// Quick taps reach the engine in their order, and leaving the page takes the last one out of
// edit mode after them.
TEST_F(FixturesPage, EditModeFollowsTheTapsInOrderAndEndsWhenThePageGoes)
{
    const QList<Fixture> fixtures{
        test::fixturesTestFixture(QStringLiteral("fx-a"), QStringLiteral("A")),
        test::fixturesTestFixture(QStringLiteral("fx-b"), QStringLiteral("B")),
        test::fixturesTestFixture(QStringLiteral("fx-c"), QStringLiteral("C"))};
    test::fixturesStoreExactly(fixtures);
    // The engine's log lines reach the capture a moment after the calls they tell of: the
    // capture runs from before the page opens, and the first line is waited for.
    test::LogCapture log;
    // Collects the second word of each "enters edit mode" line. For "fixture fx-a enters edit
    // mode" that word is "fx-a".
    const auto entered = [&log] {
        QStringList ids;
        for (const LogRecord &record : log.records) {
            if (record.message.endsWith(QStringLiteral(" enters edit mode")))
                ids.append(record.message.section(QLatin1Char(' '), 1, 1));
        }
        return ids;
    };
    open();
    // The first entry is waited for before any tap, so the taps cannot race the page's initial
    // selection.
    test::waitUntil([&] { return entered() == QStringList{QStringLiteral("fx-a")}; });
    for (const Fixture &fixture : fixtures)
        rowOnceShown(fixture.id());

    // The taps go b, c, a, c. With fx-a entered on load, the expected entries are a, b, c, a, c.
    for (const char *id : {"fx-b", "fx-c", "fx-a", "fx-c"})
        test::PageWindow::click(page->listPage()->row(QString::fromLatin1(id)));
    close();
    // Counts how often fx-c left edit mode.
    const auto leftEditMode = [&log] {
        return std::count_if(log.records.cbegin(), log.records.cend(), [](const LogRecord &r) {
            return r.message == QStringLiteral("fixture fx-c leaves edit mode");
        });
    };
    // Once when fx-a is tapped, once when the page goes.
    test::waitUntil([&] { return leftEditMode() == 2; });

    EXPECT_EQ(entered(), (QStringList{"fx-a", "fx-b", "fx-c", "fx-a", "fx-c"}));
    // After the page goes, no fixture is left in edit mode.
    for (const Fixture &fixture : fixtures)
        EXPECT_FALSE(test::fixturesInEditMode(fixture.id())) << fixture.name().toStdString();
}

// The pane keeps its own copy of the selected fixture, which must not bring the old name back
// with its next edit, nor lose a knob edit still waiting when the rename starts.
TEST_F(FixturesPage, ARenameKeepsThroughThePanesNextEdits)
{
    const Fixture desk
        = test::fixturesTestFixture(QStringLiteral("fx-desk"),
                                    QStringLiteral("Desk"),
                                    {test::fixturesTestMapping(fixturesPageStrip.id(), 0, 60)});
    test::fixturesStoreExactly({desk}, {fixturesPageStrip});
    open();
    // The pane and its first mapping row are waited for, because the reversed toggle is used
    // later.
    test::waitUntil([&] { return page->details() && page->details()->mappingRow(0); });
    FixtureDetails *details = page->details();

    chooseAction(desk.id(), QStringLiteral("Rename"));
    window->waitForDialog();
    auto *field = window->openDialog()->findChild<AppTextBox *>();
    QTest::keyClicks(field->editor(), QStringLiteral("Counter"));
    window->clickDialogButton(QStringLiteral("Rename"));
    test::waitUntil([&] { return rowOnceShown(desk.id())->text()->title() == "Counter"; });
    // The rename keeps the same details pane rather than building a new one.
    EXPECT_EQ(page->details(), details) << "the same fixture keeps its pane";

    // Toggling reversed stores the pane's copy. The stored name must still be "Counter", not
    // "Desk".
    test::PageWindow::click(details->mappingRow(0)->reversed);
    test::waitUntil([&] { return test::fixturesStored(desk.id())->mappedDevices()[0].flipped(); });
    EXPECT_EQ(test::fixturesStored(desk.id())->name(), "Counter");
}

TEST_F(FixturesPage, DeletingRemovesTheFixtureFromItsScenesAndSelectsTheFirstLeft)
{
    const Fixture a = test::fixturesTestFixture(QStringLiteral("fx-a"), QStringLiteral("A"));
    const Fixture b = test::fixturesTestFixture(QStringLiteral("fx-b"), QStringLiteral("B"));
    test::fixturesStoreExactly({a, b});
    // A scene holding both fixtures is written, so deleting a can be checked against it.
    Scene scene = test::await(Scene::create(QStringLiteral("Show"), EffectColorScheme::create()));
    scene = test::await(scene.addFixture(a.id()));
    scene = test::await(scene.addFixture(b.id()));
    test::await(scene.write());
    open();
    test::waitUntil([&] { return test::fixturesInEditMode(a.id()); });

    chooseAction(a.id(), QStringLiteral("Delete"));
    QStringList texts;
    for (QLabel *label : window->waitForDialog()->findChildren<QLabel *>())
        texts.append(label->text());
    // The dialog's labels are joined into the failure message to show what it held instead.
    EXPECT_TRUE(texts.contains(QStringLiteral("Delete Fixture?"))) << texts.join('|').toStdString();
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    test::waitUntil([&] { return page->fixtureList().size() == 1; });
    // Reading the scene back shows a removed and b kept.
    const Scene after = test::await(Scene::read(scene.id()));
    EXPECT_FALSE(after.fixtures().contains(a.id()));
    EXPECT_TRUE(after.fixtures().contains(b.id()));
    ASSERT_TRUE(page->selectedFixture());
    EXPECT_EQ(page->selectedFixture()->id(), b.id());
    test::waitUntil([&] { return test::fixturesInEditMode(b.id()); });

    chooseAction(b.id(), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    // Deleting the last fixture leaves no selection, no pane and a glowing create button.
    test::waitUntil([&] { return page->fixtureList().isEmpty(); });
    EXPECT_FALSE(page->selectedFixture());
    EXPECT_EQ(page->details(), nullptr);
    EXPECT_TRUE(page->listPage()->createButton()->glow());
}

// A knob edit made just before the page goes is stored at once, into the fixture it was made on.
TEST_F(FixturesPage, AKnobEditStillWaitingIsStoredWhenThePageGoes)
{
    const Fixture desk
        = test::fixturesTestFixture(QStringLiteral("fx-desk"),
                                    QStringLiteral("Desk"),
                                    {test::fixturesTestMapping(fixturesPageStrip.id(), 0, 60)});
    const Fixture shelf
        = test::fixturesTestFixture(QStringLiteral("fx-shelf"),
                                    QStringLiteral("Shelf"),
                                    {test::fixturesTestMapping(fixturesPageStrip.id(), 0, 60)});
    // Both fixtures map the same device, so an edit landing in the wrong fixture would show.
    test::fixturesStoreExactly({desk, shelf}, {fixturesPageStrip});
    open();
    test::waitUntil([&] { return page->details() && page->details()->mappingRow(0); });
    // desk is stored first and so is selected; the knob belongs to its mapping row.
    AppKnob *knob = page->details()->mappingRow(0)->start;
    // The drag goes where the knob is once the rows are laid out; and however long it takes on a
    // busy machine, the knob's pause has not ended when the page goes.
    test::PageWindow::waitUntilClickable({knob});
    test::deliverPostedEvents();
    // Holding the pane's deferred reports keeps the edit pending until the page goes.
    test::holdDeferredReports(page->details());

    // Dragging to 12 moves the mapping's start on the device.
    test::fixturesDragKnob(knob, 12);
    ASSERT_TRUE(page->details()->hasPendingEdit());
    close();

    // desk's stored mapping starts at 12, while shelf's stays at 0.
    test::waitUntil(
        [&] { return test::fixturesStored(desk.id())->mappedDevices()[0].deviceRect().x() == 12; });
    EXPECT_EQ(test::fixturesStored(shelf.id())->mappedDevices()[0].deviceRect().x(), 0u);
}

// Names are the user's and devices' own text: markup in them shows as typed.
TEST_F(FixturesPage, MarkupInANameShowsLiterally)
{
    const QString name = QStringLiteral("<b>Bar</b> &amp;");
    const FixtureDevice device = test::fixturesTestDevice(
        QStringLiteral("dev-markup"), QStringLiteral("<i>Strip</i>"), 10);
    const Fixture fixture = test::fixturesTestFixture(
        QStringLiteral("fx-markup"), name, {test::fixturesTestMapping(device.id(), 0, 10)});
    test::fixturesStoreExactly({fixture}, {device});
    open();
    // The row's shown title must equal the raw name, tags and entity included.
    EXPECT_EQ(rowOnceShown(fixture.id())->text()->shownTitle(), name);
    test::waitUntil([&] { return page->details() && page->details()->mappingRow(0); });
    EXPECT_EQ(page->details()->mappingRow(0)->name->shownText(), device.name());
}

// The settings page hosts the page as its Fixtures tab; switching tabs disposes it like any page
// that goes.
TEST_F(FixturesPage, TheSettingsFixturesTabHostsThePageAndLeavingItEndsEditMode)
{
    const Fixture desk
        = test::fixturesTestFixture(QStringLiteral("fx-desk"), QStringLiteral("Desk"));
    test::fixturesStoreExactly({desk});
    auto *settings = new Settings;
    // A zero animation lets the tab switch finish at once.
    settings->tabController()->setAnimationDuration(0);
    window = std::make_unique<test::PageWindow>(settings);
    const QList<QWidget *> tabs = settings->tabBar()->tabs();
    test::PageWindow::waitUntilClickable(tabs);
    // The second tab holds the Fixtures page, and opening it puts desk into edit mode.
    test::PageWindow::click(tabs.at(1));
    test::waitUntil([&] { return qobject_cast<Fixtures *>(settings->currentContent()); });
    test::waitUntil([&] { return test::fixturesInEditMode(desk.id()); });

    test::PageWindow::click(tabs.at(0));
    // Posted events are delivered on every poll, as close() does, so work posted while the tab's
    // page goes gets run.
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return !test::fixturesInEditMode(desk.id());
    });
}

} // namespace
