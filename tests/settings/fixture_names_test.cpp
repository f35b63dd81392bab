/*
 * Parameterised over hostile names, these tests put such a name into the store as a device's name,
 * model and warning, or paste it in as a fixture's new name. They then check that the Devices and
 * Fixtures tabs show it whole or elided within their list rows and details panes, without the
 * window growing. Each test stores its data through fixturesStoreExactly, builds a page, passes it
 * to show(), which records the window's starting size, and waits for the page to load before
 * measuring. expectFits and expectWithinWindow are the shared checks, and TearDown destroys the
 * window and resets the stored fixtures for the next name.
 */
#include "app_services/app_events.h"
#include "devices_fixture.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "settings/fixtures_test_fixture.h"
#include "support/hostile_names.h"
#include "widgets/app_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/wrapped_text.h"

#include <QLabel>
#include <QScrollArea>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Names and models come from the network and the user: the tabs show them in their columns.
class FixtureNamesTest :
    public test::EngineTest,
    public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void TearDown() override
    {
        window.reset();
        // The window is destroyed before the store is reset, so no page is still showing the data
        // being cleared.
        test::fixturesStoreExactly({});
    }

    void show(QWidget *page)
    {
        // The page goes into a new window, and its size becomes the baseline that
        // expectWithinWindow compares against.
        window = std::make_unique<test::PageWindow>(page);
        windowSize = window->window()->size();
    }

    // The row shows the name whole or elided, no wider than the list and as tall as an
    // ordinary row beside it.
    static void expectFits(AppListTile *row, AppListTile *ordinary, const QString &name, int width)
    {
        // Both rows must be clickable first so their geometry is settled before it is measured.
        test::PageWindow::waitUntilClickable({row, ordinary});
        EXPECT_EQ(row->text()->title(), name);
        EXPECT_LE(row->width(), width);
        EXPECT_EQ(row->height(), ordinary->height());
        // The elision is judged at the text widget's own width, which may be narrower than the
        // row.
        test::expectShownElided(
            row->text()->shownTitle(), name, row->text()->fontMetrics(), row->text()->width());
    }

    void expectWithinWindow(const QWidget *widget) const
    {
        // Maps the widget's top-left into the window and requires the whole rectangle inside it;
        // the window must also keep its starting size.
        const QRect shown(widget->mapTo(window->window(), QPoint()), widget->size());
        EXPECT_TRUE(window->window()->rect().contains(shown));
        EXPECT_EQ(window->window()->size(), windowSize);
    }

    std::unique_ptr<test::PageWindow> window;
    QSize windowSize;
};

TEST_P(FixtureNamesTest, TheDevicesTabShowsADevicesNameModelAndWarningInItsColumns)
{
    const QString text = GetParam().text;
    // The hostile text serves as name, model and the only warning of one device.
    const FixtureDevice device(QStringLiteral("dev-hostile"),
                               text,
                               text,
                               12,
                               30,
                               1.0,
                               FixtureHealth_Warning({text}),
                               QString());
    test::fixturesStoreExactly(
        {},
        {device, test::offlineFixtureDevice(QStringLiteral("dev-plain"), QStringLiteral("Plain"))});
    auto *page = new FixtureDevices;
    show(new AppEvents(page));
    // Both rows must exist before any row is looked up.
    test::waitUntil([&] { return page->isLoaded() && page->listPage()->rows().size() == 2; });

    expectFits(page->listPage()->row(device.id()),
               page->listPage()->row(QStringLiteral("dev-plain")),
               text,
               FixtureDevices::listWidth);
    const AppListTileText *rowText = page->listPage()->row(device.id())->text();
    EXPECT_EQ(rowText->subtitle(), text);
    const QStringList modelLines = rowText->shownSubtitleLines();
    ASSERT_FALSE(modelLines.isEmpty());
    // One line height for the title plus one per model line must fit in the text widget; two model
    // lines at 16 px need 48 px.
    EXPECT_LE((modelLines.size() + 1) * rowText->fontMetrics().height(), rowText->height())
        << "the model stays within its row";
    for (const QString &line : modelLines)
        EXPECT_LE(rowText->fontMetrics().horizontalAdvance(line), rowText->width());
    // If the shown lines do not join back into the model, it was cut, and the last line must end
    // with the elision character.
    if (modelLines.join(QString()) != text) {
        EXPECT_TRUE(modelLines.constLast().endsWith(QChar(0x2026)));
    }
    test::PageWindow::click(page->listPage()->row(device.id()));
    // Clicking opens details asynchronously; the wait also requires details for this device, not a
    // stale one.
    test::waitUntil(
        [&] { return page->details() && page->details()->device().id() == device.id(); });
    test::deliverPostedEvents();
    FixtureDeviceDetails *details = page->details();
    // The pane never exceeds its declared maximum width.
    EXPECT_LE(details->width(), FixtureDeviceDetails::maxWidth);
    expectWithinWindow(details);
    EXPECT_EQ(details->shownWarnings(), QStringList{text});
    // The first shown fact is taken as the model, which may be elided to fit.
    const QString model = details->shownFacts().constFirst();
    if (model != text) {
        EXPECT_TRUE(model.endsWith(QChar(0x2026)));
    }
    const QLabel *modelLabel = nullptr;
    // Finds the QLabel whose text equals the shown model; if several match, the last one wins.
    for (const QLabel *label : details->findChildren<QLabel *>()) {
        if (label->text() == model)
            modelLabel = label;
    }
    ASSERT_NE(modelLabel, nullptr);
    // The model's drawn width fits the label's contents, and the label's right edge stays within
    // the pane.
    EXPECT_LE(modelLabel->fontMetrics().horizontalAdvance(model),
              modelLabel->contentsRect().width());
    EXPECT_LE(modelLabel->mapTo(details, QPoint(modelLabel->width(), 0)).x(), details->width());
    // Showing and eliding leave the stored name untouched.
    EXPECT_EQ(test::storedFixtureDevice(device.id())->name(), text);
}

// However many and long the warnings a device sends, the details pane stays within the window:
// each warning is shown whole, wrapped within the pane, and the user scrolls to the last one.
TEST_P(FixtureNamesTest, TheDevicesTabShowsEveryWarningWholeWithinThePane)
{
    const QString text = GetParam().text;
    // Two hostile warnings plus one plain one, so the list is long and mixed.
    const QStringList warnings{text, text, QStringLiteral("Panel 7 does not respond")};
    const FixtureDevice device(QStringLiteral("dev-warned"),
                               QStringLiteral("Warned"),
                               QStringLiteral("NL59"),
                               12,
                               30,
                               1.0,
                               FixtureHealth_Warning(warnings),
                               QString());
    test::fixturesStoreExactly({}, {device});
    auto *page = new FixtureDevices;
    show(new AppEvents(page));
    // With a single stored device, the details pane appears without a click; the wait ends when
    // all three warnings are shown in order.
    test::waitUntil(
        [&] { return page->details() && page->details()->shownWarnings() == warnings; });
    FixtureDeviceDetails *details = page->details();
    QScrollArea *area = details->warningsArea();
    test::PageWindow::waitUntilClickable({details->refreshButton(), area});
    expectWithinWindow(details);
    // The bottom edge of the warnings area, mapped into the pane, must not pass the pane's height.
    EXPECT_LE(area->mapTo(details, QPoint(0, area->height())).y(), details->height());

    for (const WrappedText *warning : details->warningTexts()) {
        const QStringList lines = warning->shownLines();
        // Each warning wraps without losing characters.
        EXPECT_EQ(lines.join(QString()), warning->text()) << "shown whole, never cut";
        for (QString line : lines) {
            // Trailing spaces are trimmed before measuring, as in a hanging wrap point, keeping at
            // least one character.
            while (line.size() > 1 && line.back().isSpace())
                line.chop(1);
            EXPECT_LE(warning->fontMetrics().horizontalAdvance(line), warning->width());
        }
        // Each warning's right edge stays within the pane.
        EXPECT_LE(warning->mapTo(details, QPoint(warning->width(), 0)).x(), details->width());
    }

    // The user wheels down to the end of the list: the last warning comes fully into view.
    const QWidget *viewport = area->viewport();
    // True only when the widget's whole rectangle, mapped into the viewport, lies inside the
    // viewport.
    const auto shownInViewport = [viewport](const QWidget *widget) {
        const QRect rect(widget->mapTo(viewport, QPoint()), widget->size());
        return viewport->rect().contains(rect);
    };
    const QWidget *last = details->warningTexts().constLast();
    const QPoint centre = viewport->rect().center();
    // Sends one wheel notch at a time until the last warning is fully in view; the 10,000-notch
    // bound stops a list that never scrolls from hanging, and the check below then fails.
    for (int notch = 0; notch < 10'000 && !shownInViewport(last); ++notch) {
        // A negative vertical angle delta of one standard step scrolls down by one notch.
        QWheelEvent wheel(centre,
                          viewport->mapToGlobal(centre),
                          QPoint(),
                          QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        // The event goes straight to the viewport, where the scroll area handles wheel input.
        QCoreApplication::sendEvent(area->viewport(), &wheel);
    }
    EXPECT_TRUE(shownInViewport(last));
    expectWithinWindow(details);
}

TEST_P(FixtureNamesTest, TheFixturesTabStoresAPastedNameAndShowsItsDevicesName)
{
    const QString text = GetParam().text;
    // The device's name is hostile and the fixture maps its lights 0..10, so the fixture's details
    // list that device by name.
    const FixtureDevice device = test::fixturesTestDevice(QStringLiteral("dev-hostile"), text, 10);
    const Fixture fixture
        = test::fixturesTestFixture(QStringLiteral("fx-hostile"),
                                    QStringLiteral("Desk"),
                                    {test::fixturesTestMapping(device.id(), 0, 10)});
    const Fixture plain
        = test::fixturesTestFixture(QStringLiteral("fx-plain"), QStringLiteral("Plain"));
    test::fixturesStoreExactly({fixture, plain}, {device});
    auto *page = new Fixtures;
    show(page);
    test::waitUntil(
        [&] { return page->listPage()->isLoaded() && page->listPage()->rows().size() == 2; });
    test::PageWindow::waitUntilClickable({page->listPage()->row(fixture.id())});
    // Renaming goes through the row's action menu and opens a dialog holding a single text box.
    test::PageWindow::choose(page->listPage()->actionMenu(fixture.id()), QStringLiteral("Rename"));
    auto *field = window->waitForDialog()->findChild<AppTextBox *>();
    ASSERT_NE(field, nullptr);
    // The text is pasted, not typed, so every character reaches the editor as one insertion.
    test::pasteText(field->editor(), text);
    window->clickDialogButton(QStringLiteral("Rename"));
    window->waitForNoDialog();
    // The store is updated first, then the row title follows.
    test::waitUntil([&] { return test::fixturesStored(fixture.id())->name() == text; });
    test::waitUntil([&] { return page->listPage()->row(fixture.id())->text()->title() == text; });

    expectFits(page->listPage()->row(fixture.id()),
               page->listPage()->row(plain.id()),
               text,
               Fixtures::listWidth);
    test::PageWindow::click(page->listPage()->row(fixture.id()));
    test::waitUntil([&] { return page->details() && page->details()->mappingRow(0); });
    test::deliverPostedEvents();
    // The mapping row's name label keeps the device's full name, while its shown text must fit the
    // label's width.
    const ElidedLabel *deviceName = page->details()->mappingRow(0)->name;
    EXPECT_EQ(deviceName->text(), text);
    EXPECT_LE(deviceName->fontMetrics().horizontalAdvance(deviceName->shownText()),
              deviceName->width());
    expectWithinWindow(page->details());
}

// One instance per hostile name, labelled by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         FixtureNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
