/*
 * Parameterised over hostile names, this test gives one simulated discovered device a hostile name
 * and model and opens the Devices page's add dialog. It then checks four things: the name is
 * listed elided in a row as tall as a plain one, it appears in a pairing error that wraps and
 * scrolls inside a fixed-size dialog, it is stored exactly after pairing, and it fits in the
 * paired list. SetUp stores the network's own devices as paired and turns on two simulated ones;
 * TearDown closes the window, waits for discovery streams to end, then turns simulation off and
 * clears stored devices. The window, page and dialog members are shared between the test body and
 * the helpers.
 */
#include "app_services/app_events.h"
#include "devices_fixture.h"
#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_devices.h"
#include "pages/library/library_list_page.h"
#include "support/engine.h"
#include "support/engine_test.h"
#include "support/hostile_names.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/wrapped_text.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The devices the simulated network has of its own: stored as paired, so that the add dialog
// lists only the devices the test names.
const QStringList discoveryNamesBuiltInIds{
    QStringLiteral("nanoleaf-4d2f"),
    QStringLiteral("wled-a1b2c3"),
    QStringLiteral("wled-5e6f70"),
    QStringLiteral("wled-d4e5f6"),
    QStringLiteral("nanoleaf-77c0"),
};
// The ids the two simulated devices appear under: the test names simulated device 0, and the
// stored-device checks show it appears as the first id, while the second stays plain for
// comparison.
const QString discoveryNamesHostileId = QStringLiteral("wled-sim1");
const QString discoveryNamesPlainId = QStringLiteral("wled-sim2");

// Names and models come from whatever owners typed into their devices: discovery lists them,
// pairing stores them and the Devices tab shows them.
class DiscoveryNamesTest :
    public test::EngineTest,
    public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        test::removeAllFixtureDevices();
        // Each built-in device is stored offline with its id as its name, so the add dialog offers
        // only the two simulated devices.
        for (const QString &id : discoveryNamesBuiltInIds)
            test::await(test::offlineFixtureDevice(id, id).add());
        // Two simulated devices, matching the two ids above.
        test::EngineControls::get().discoverySimulateDevices(2);
    }

    void TearDown() override
    {
        // The window and its dialog go first, so the wait below can see the discovery stream count
        // fall to zero before simulation is switched off.
        window.reset();
        test::waitUntil([] { return test::EngineControls::get().discoveryStreamCount() == 0; });
        test::EngineControls::get().discoverySimulateDevices(0);
        test::removeAllFixtureDevices();
    }

    // The name is kept whole and drawn whole or elided in its row, which is no wider than
    // `width` and as tall as the row of a plain name.
    static void expectFits(QWidget *row, QWidget *plainRow, const AppListTileText *text, int width)
    {
        // The full name must stay in title(), while shownTitle() is checked against that name
        // elided to the label's own width, not the bound passed in.
        const QString name = GetParam().text;
        EXPECT_EQ(text->title(), name);
        test::expectShownElided(text->shownTitle(), name, text->fontMetrics(), text->width());
        EXPECT_LE(row->width(), width);
        EXPECT_EQ(row->height(), plainRow->height());
    }

    static void expectWithinDialog(const AppDialog *panel, const QWidget *widget)
    {
        // Maps the widget's top-left into the panel's coordinates; the failure message prints its
        // class and geometry.
        const QRect shown(widget->mapTo(panel, QPoint()), widget->size());
        EXPECT_TRUE(panel->rect().contains(shown))
            << widget->metaObject()->className() << " at " << shown.x() << "," << shown.y() << " "
            << shown.width() << "x" << shown.height();
    }

    // windowSize is recorded right after the window is shown, so each call proves no hostile
    // layout grew the window.
    void expectWindowUnchanged() const { EXPECT_EQ(window->window()->size(), windowSize); }

    std::unique_ptr<test::PageWindow> window;
    QSize windowSize;
    FixtureDevices *page = nullptr;
    QPointer<AddFixtureDevicesDialog> dialog;
};

TEST_P(DiscoveryNamesTest, ADiscoveredNameIsListedNamedInAPairingErrorAndStoredExactly)
{
    const QString text = GetParam().text;
    // The same UTF-8 bytes serve as name and model of simulated device 0.
    ASSERT_TRUE(test::EngineControls::get().discoveryNameDevice(
        0, text.toUtf8().constData(), text.toUtf8().constData()));
    page = new FixtureDevices;
    window = std::make_unique<test::PageWindow>(new AppEvents(page));
    windowSize = window->window()->size();
    test::waitUntil([&] { return page->isLoaded(); });

    QWidget *addButton = page->listPage()->createButton();
    test::PageWindow::waitUntilClickable({addButton});
    test::PageWindow::click(addButton);
    AppDialog *panel = window->waitForDialog();
    // The assignment inside the predicate keeps the dialog pointer as soon as findChild returns
    // it, ending the wait on a non-null result.
    test::waitUntil([&] { return (dialog = panel->findChild<AddFixtureDevicesDialog *>()); });
    AppCheckbox *hostileRow = test::waitForDiscoveredRow(*dialog, discoveryNamesHostileId);
    AppCheckbox *plainRow = test::waitForDiscoveredRow(*dialog, discoveryNamesPlainId);
    // Pending layout events are delivered so the sizes below are final.
    test::deliverPostedEvents();
    const QSize panelSize = panel->size();
    // The panel is half the window's width and nine tenths of its height, rounded; a 1000x800
    // window gives 500x720.
    EXPECT_EQ(panelSize,
              QSize(qRound(windowSize.width() * 0.5), qRound(windowSize.height() * 0.9)));
    expectFits(
        hostileRow, plainRow, static_cast<AppListTileText *>(hostileRow->label()), dialog->width());
    EXPECT_EQ(panel->size(), panelSize);
    expectWindowUnchanged();

    // The plain row starts checked; clicking clears it, so only the hostile device is paired.
    test::PageWindow::click(plainRow);
    test::waitUntil([&] { return !plainRow->value(); });
    // The first pairing fails: the error names the device within the dialog, and the user
    // continues.
    test::scriptReply("fixture_discovery__fixture_result_pair", R"([1, "radio silence"])");
    test::PageWindow::click(dialog->addButton());
    test::waitUntil([&] { return dialog->state() == AddFixturesDialogState::showError; });
    test::deliverPostedEvents();
    EXPECT_TRUE(dialog->stageText().contains(text));
    expectWithinDialog(panel, dialog->continueButton());
    const WrappedText *error = nullptr;
    // The last visible WrappedText found is taken as the error message.
    for (const WrappedText *shown : dialog->findChildren<WrappedText *>()) {
        if (shown->isVisible())
            error = shown;
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), dialog->stageText());
    // Joining the wrapped lines with nothing between must give back the whole text, so wrapping
    // only splits and never drops characters.
    EXPECT_EQ(error->shownLines().join(QString()), error->text()) << "shown whole, never cut";
    for (QString line : error->shownLines()) {
        // Trailing spaces at a wrap point are trimmed before measuring, keeping at least one
        // character, since a hanging space may pass the width.
        while (line.size() > 1 && line.back().isSpace())
            line.chop(1);
        EXPECT_LE(error->fontMetrics().horizontalAdvance(line), error->width());
    }
    // The reason at the end of the text is reached by scrolling within the dialog.
    auto *area = qobject_cast<QScrollArea *>(error->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    expectWithinDialog(panel, area);
    // Scroll range plus visible height must cover the whole text height, so the last line can be
    // scrolled into view.
    EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(), error->height());
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "every line has room";
    EXPECT_EQ(panel->size(), panelSize);
    expectWindowUnchanged();
    test::PageWindow::click(dialog->continueButton());
    // One device counts as added even though the scripted pairing reply was an error.
    test::waitUntil([&] { return dialog->state() == AddFixturesDialogState::finished; });
    EXPECT_EQ(dialog->added(), 1);
    window->clickDialogButton(QStringLiteral("Finish"));
    window->waitForNoDialog();

    // Name and model come back byte for byte; the unchecked plain device is never stored.
    const std::optional<FixtureDevice> stored = test::storedFixtureDevice(discoveryNamesHostileId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name(), text);
    EXPECT_EQ(stored->model(), text);
    EXPECT_FALSE(test::storedFixtureDevice(discoveryNamesPlainId));

    // The paired row reaches the list asynchronously after the dialog closes.
    test::waitUntil([&] { return page->listPage()->row(discoveryNamesHostileId) != nullptr; });
    AppListTile *pairedRow = page->listPage()->row(discoveryNamesHostileId);
    // The first built-in device's row is the ordinary reference for height.
    AppListTile *ordinaryRow = page->listPage()->row(discoveryNamesBuiltInIds.constFirst());
    test::PageWindow::waitUntilClickable({pairedRow, ordinaryRow});
    test::deliverPostedEvents();
    expectFits(pairedRow, ordinaryRow, pairedRow->text(), FixtureDevices::listWidth);
    // The model is shown whole as the row's subtitle.
    EXPECT_EQ(pairedRow->text()->subtitle(), text);
    expectWindowUnchanged();
}

// One instance per entry of hostileNames(), each labelled by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         DiscoveryNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
