/*
 * Tests drive the add-devices dialog against the engine's simulated discovery. Each fixture test
 * opens the dialog over an empty page and waits for discovered rows. It then ticks a set of
 * devices, presses Add and waits for a dialog state (showError or finished) before checking the
 * stage text and the stored device ids. SetUp and TearDown clear the stored devices and the
 * discovery's pairing state, and TearDown also waits until no discovery stream is left, so every
 * test starts from the same network. The last test uses no engine and checks the localized stage
 * and failure texts.
 */
#include "devices_fixture.h"
#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/pairing_failure_text.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/wrapped_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Ids that discovery reports; rows, items and the store are matched against these strings only.
const QString addDialogShapesId = QStringLiteral("nanoleaf-4d2f");
const QString addDialogLinesId = QStringLiteral("nanoleaf-77c0");
const QString addDialogDeskId = QStringLiteral("wled-a1b2c3");
const QString addDialogShelfId = QStringLiteral("wled-5e6f70");

// The dialog over an empty page, discovering the stand-in's simulated network.
class AddDevicesDialog : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Both are reset before each test: a device left stored by an earlier test would be
        // treated as already paired, and an earlier pairing could change the replies the next
        // pairing gets.
        test::removeAllFixtureDevices();
        test::EngineControls::get().discoveryForgetPairing();
    }
    void TearDown() override
    {
        // Destroying the window closes the dialog, which ends its discovery; waiting for the
        // stream count to reach zero keeps a closing stream from reaching the next test.
        window.reset();
        test::waitUntil([] { return test::EngineControls::get().discoveryStreamCount() == 0; });
        test::removeAllFixtureDevices();
        test::EngineControls::get().discoveryForgetPairing();
    }

    void open()
    {
        // The dialog is not taken from the call but found among the window's children, so the test
        // waits until it exists.
        window = std::make_unique<test::PageWindow>(new QWidget);
        showAddFixtureDevicesDialog(
            window->window(), [this] { ++finishedCalls; }, 600, 500);
        test::waitUntil([this] {
            dialog = window->window()->findChild<AddFixtureDevicesDialog *>();
            return dialog != nullptr;
        });
    }

    AppCheckbox *waitForRow(const QString &id) const
    {
        // Waits until the row exists and can be clicked, unlike row(), which returns null at once
        // when the device is not listed yet.
        return test::waitForDiscoveredRow(*dialog, id);
    }

    AppCheckbox *row(const QString &id) const { return test::discoveredRow(*dialog, id); }

    // Ticks exactly these devices, once all of them are listed.
    void tickOnly(const QStringList &ids)
    {
        // Every id must be listed first, so that the rows and items read below are complete.
        for (const QString &id : ids)
            waitForRow(id);
        const QList<AppCheckbox *> rows = dialog->shownRows();
        const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
        // Rows and new items share their indexes, so the i-th row belongs to the i-th item. A row
        // is clicked only where its tick disagrees with membership in ids. Rows come ticked when
        // found, so a found row whose id is not in ids is clicked once to untick it.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i]->value() != ids.contains(items[i]->result.id()))
                test::PageWindow::click(rows[i]);
        }
    }

    void waitForState(AddFixturesDialogState state) const
    {
        // The null check covers a dialog that was already destroyed, since the QPointer then reads
        // as null.
        test::waitUntil([&] { return dialog && dialog->state() == state; });
    }

    std::unique_ptr<test::PageWindow> window;
    // A QPointer, so that a dialog deleted on Cancel reads as null instead of dangling.
    QPointer<AddFixtureDevicesDialog> dialog;
    int finishedCalls = 0;
};

QString addDialogTitle(AppCheckbox *row)
{
    // The label is cast without a check; shownTitle is the title as it is drawn.
    return static_cast<AppListTileText *>(row->label())->shownTitle();
}

// Each device is listed once, by the name it reports (as typed, markup included), with its kind;
// a device reported again keeps its row and takes its newest address; a paired one is left out.
TEST_F(AddDevicesDialog, ListsEachUnpairedDeviceOnceWithItsNewestReport)
{
    // Storing Desk first makes it a paired device, which the list must leave out.
    test::await(test::offlineFixtureDevice(addDialogDeskId, QStringLiteral("Desk")).add());
    open();
    // Lines is the last device reported (checked below as the last id), so once its row shows,
    // every report is in.
    waitForRow(addDialogLinesId);
    EXPECT_TRUE(dialog->addButton()->isEnabled());

    QStringList ids;
    for (const DiscoveredDevices::Item &item : dialog->devices().newItems())
        ids.append(item->result.id());
    // Shapes is reported twice but must give exactly one item.
    EXPECT_EQ(ids.count(addDialogShapesId), 1);
    EXPECT_FALSE(ids.contains(addDialogDeskId)) << "already paired";
    EXPECT_TRUE(ids.contains(addDialogShelfId));
    EXPECT_EQ(ids.last(), addDialogLinesId);
    // One shown row per item, the pairing that row() and tickOnly rely on.
    EXPECT_EQ(ids.size(), dialog->shownRows().size());

    // A device reported again keeps the address from its newest report.
    EXPECT_EQ(dialog->devices().find(addDialogShapesId)->result.address().ipAddress(),
              QStringLiteral("192.168.1.57"));
    struct Case
    {
        QString id;
        QString title;
        QString subtitle;
    };
    // The Shelf title keeps its angle brackets, quotes, percent sign and %1 as typed, so nothing
    // treats it as markup or as an argument placeholder.
    const Case cases[] = {
        {addDialogShapesId, QStringLiteral("Shapes 4D2F"), QStringLiteral("Nanoleaf")},
        {addDialogShelfId, QStringLiteral("Shelf <LED> \"100%\" %1"), QStringLiteral("WLED")},
    };
    for (const Case &c : cases) {
        AppCheckbox *box = row(c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(addDialogTitle(box), c.title);
        EXPECT_EQ(static_cast<AppListTileText *>(box->label())->subtitle(), c.subtitle);
        EXPECT_TRUE(box->value()) << "ticked when found";
    }
}

// A Nanoleaf first answers that it is not in pairing mode; the user presses its button and
// continues, and the same device is paired again.
TEST_F(AddDevicesDialog, PairingANanoleafNeedsARetry)
{
    open();
    waitForRow(addDialogLinesId); // every report is in, the Shapes' second one too
    // Only Shapes is ticked, so there is a single pairing to follow.
    tickOnly({addDialogShapesId});
    test::PageWindow::click(dialog->addButton());
    // The first attempt is refused because the device is not in pairing mode; the dialog stops at
    // showError with the instruction text.
    waitForState(AddFixturesDialogState::showError);
    EXPECT_EQ(dialog->stageText(),
              QStringLiteral("Please put Nanoleaf Shapes 4D2F into pairing\nmode by holding down "
                             "the power for 5 seconds\nuntil the lights start flashing."));
    QStringList shownLines;
    // The last visible WrappedText found is the one checked; its shown lines must break at the
    // text's own newlines.
    for (const WrappedText *text : dialog->findChildren<WrappedText *>()) {
        if (text->isVisible())
            shownLines = text->shownLines();
    }
    EXPECT_EQ(shownLines,
              QStringList({"Please put Nanoleaf Shapes 4D2F into pairing\n",
                           "mode by holding down the power for 5 seconds\n",
                           "until the lights start flashing."}))
        << "broken at its line breaks";
    // A refused pairing stores nothing.
    EXPECT_TRUE(test::storedFixtureDeviceIds().isEmpty());

    // Continue tries the same device again, and this time pairing and storing succeed.
    test::PageWindow::click(dialog->continueButton());
    waitForState(AddFixturesDialogState::finished);
    EXPECT_EQ(dialog->stageText(), QStringLiteral("Added 1 fixture."));
    EXPECT_EQ(test::storedFixtureDeviceIds(), QStringList({addDialogShapesId}));
    EXPECT_EQ(test::storedFixtureDevice(addDialogShapesId)->networkAddress().ipAddress(),
              QStringLiteral("192.168.1.57"))
        << "paired at the newest address";

    test::PageWindow::click(dialog->finishButton());
    window->waitForNoDialog();
    // Finish closes the dialog and calls the callback exactly once.
    EXPECT_EQ(finishedCalls, 1);
}

// A pairing or store call that fails stops at the device with the engine's text, as a refused
// pairing does; continuing pairs and stores it.
TEST_F(AddDevicesDialog, AFailedCallStopsAtTheDeviceAndCanBeRetried)
{
    // Each case scripts a failing reply for one engine call, two for pairing and one for storing.
    // Whatever its leading code, the error text must carry the reply's message.
    const struct
    {
        const char *operation;
        const char *reply;
    } cases[] = {
        {"fixture_discovery__fixture_result_pair", R"([1, "radio silence"])"},
        {"fixture_discovery__fixture_result_pair", R"([3, "radio silence"])"},
        {"fixture_device__fixture_device_add", R"([3, "radio silence"])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.reply);
        // SetUp runs once for the whole loop, so each case clears the store and the pairing state
        // itself.
        test::removeAllFixtureDevices();
        test::EngineControls::get().discoveryForgetPairing();
        open();
        tickOnly({addDialogShelfId});
        // Only the first call fails: the retry after Continue stores the device, as checked below.
        test::scriptReply(c.operation, c.reply);
        test::PageWindow::click(dialog->addButton());
        waitForState(AddFixturesDialogState::showError);
        EXPECT_TRUE(dialog->stageText().contains(QStringLiteral("radio silence")))
            << dialog->stageText().toStdString();
        EXPECT_TRUE(test::storedFixtureDeviceIds().isEmpty());

        test::PageWindow::click(dialog->continueButton());
        waitForState(AddFixturesDialogState::finished);
        EXPECT_EQ(test::storedFixtureDeviceIds(), QStringList({addDialogShelfId}));
        test::PageWindow::click(dialog->finishButton());
        window->waitForNoDialog();
        // The next case opens a new dialog, so this one is closed and its discovery stream ends
        // first.
        window.reset();
        test::waitUntil([] { return test::EngineControls::get().discoveryStreamCount() == 0; });
    }
}

// Four ticked devices are paired from the end of the list: both Nanoleafs fail once. Skipping
// the first goes on with the rest; at the second, Skip or Cancel leaves exactly the two devices
// paired so far stored.
TEST_F(AddDevicesDialog, SkipAndCancelKeepExactlyTheDevicesPairedSoFar)
{
    enum class Ending { skip, cancel };
    // Both endings start from the same network and the same four ticked devices.
    for (Ending ending : {Ending::skip, Ending::cancel}) {
        SCOPED_TRACE(ending == Ending::skip ? "skip" : "cancel");
        test::removeAllFixtureDevices();
        test::EngineControls::get().discoveryForgetPairing();
        // The finished count is reset because the fixture object is shared by both loop
        // iterations.
        finishedCalls = 0;
        open();
        // All four devices are ticked, Desk included, since nothing is stored at this point.
        tickOnly({addDialogShapesId, addDialogDeskId, addDialogShelfId, addDialogLinesId});
        test::PageWindow::click(dialog->addButton());

        // Pairing starts at the list's last item, Lines, whose first attempt is refused.
        waitForState(AddFixturesDialogState::showError);
        EXPECT_TRUE(dialog->stageText().contains(QStringLiteral("Lines 77C0")));
        // Skipping Lines goes on: Shelf and Desk pair and are stored, then Shapes is refused.
        test::PageWindow::click(dialog->skipButton());
        waitForState(AddFixturesDialogState::showError);
        EXPECT_TRUE(dialog->stageText().contains(QStringLiteral("Shapes 4D2F")));
        // At that point Shelf and Desk, two devices, have been added.
        EXPECT_EQ(dialog->added(), 2);

        if (ending == Ending::skip) {
            test::PageWindow::click(dialog->skipButton());
            waitForState(AddFixturesDialogState::finished);
            EXPECT_EQ(dialog->stageText(), QStringLiteral("Added 2 fixtures."));
            test::PageWindow::click(dialog->finishButton());
        } else {
            // Cancel closes without calling the finished callback but keeps what was already
            // stored.
            window->clickDialogButton(QStringLiteral("Cancel"));
        }
        window->waitForNoDialog();
        // Stored in pairing order, from the list's end: Shelf, then Desk. The skipped Nanoleafs
        // are absent either way.
        EXPECT_EQ(test::storedFixtureDeviceIds(), QStringList({addDialogShelfId, addDialogDeskId}));
        EXPECT_EQ(finishedCalls, ending == Ending::skip ? 1 : 0);
        window.reset();
        test::waitUntil([] { return test::EngineControls::get().discoveryStreamCount() == 0; });
    }
}

// Closing the dialog while discovery runs ends the engine's stream and never calls the finished
// callback.
TEST_F(AddDevicesDialog, ClosingEarlyStopsTheDiscovery)
{
    open();
    // Checked while the only stream is open: discovery is running and Add is not enabled yet.
    test::waitUntil([] { return test::EngineControls::get().discoveryStreamCount() == 1; });
    EXPECT_TRUE(dialog->isDiscovering());
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    window->clickDialogButton(QStringLiteral("Cancel"));
    // The dialog may already be destroyed, in which case the QPointer is null.
    EXPECT_TRUE(dialog.isNull() || !dialog->isDiscovering());
    // The engine ends the discovery at once, not when it next finds a device nobody hears.
    test::awaitPostedReplies();
    EXPECT_EQ(test::EngineControls::get().discoveryStreamCount(), 0);
    window->waitForNoDialog();
    EXPECT_EQ(finishedCalls, 0);
}

// The texts are built from fixed values in English and French, with no dialog or engine.
TEST(AddDevicesTexts, StagesReadInBothLanguages)
{
    // Only the name, Lamp, reaches the texts.
    const FixtureAddress address(QString(), QStringLiteral("Lamp"), QString(), QString(), 0);
    const FixtureResult nanoleaf(QStringLiteral("n"), FixtureType::nanoleaf, address);
    const FixtureResult wled(QStringLiteral("w"), FixtureType::wled, address);
    const PairingError notReady = PairingError_NotInPairingMode();
    const PairingError failed = PairingError_PairingFailed(QStringLiteral("timeout"));
    struct Case
    {
        const char *language;
        std::function<QString(const AppLocalizations &)> text;
        const char *expected;
    };
    // A not-in-pairing-mode error gives instructions only for a Nanoleaf; a WLED gets the generic
    // text with the error's own text form.
    const Case cases[] = {
        {"en",
         [&](const auto &l10n) { return pairingFailureText(l10n, nanoleaf, notReady); },
         "Please put Nanoleaf Lamp into pairing\nmode by holding down the power for 5 seconds\n"
         "until the lights start flashing."},
        {"fr",
         [&](const auto &l10n) { return pairingFailureText(l10n, nanoleaf, notReady); },
         "Veuillez mettre Nanoleaf Lamp en mode d'appariement\nen maintenant le bouton "
         "d'alimentation enfoncé pendant 5 secondes\njusqu'à ce que les lumières commencent à "
         "clignoter."},
        {"en",
         [&](const auto &l10n) { return pairingFailureText(l10n, wled, notReady); },
         "Error adding fixture Lamp: PairingError.notInPairingMode()"},
        {"fr",
         [&](const auto &l10n) { return pairingFailureText(l10n, nanoleaf, failed); },
         "Erreur lors de l'ajout du dispositif Lamp\u00a0: PairingError.pairingFailed(field0: "
         "timeout)"},
        {"en", [](const auto &l10n) { return l10n.addingFixture(2, 3); }, "Adding fixture 2 of 3."},
        {"fr",
         [](const auto &l10n) { return l10n.addingFixture(1, 1200); },
         "Ajout du dispositif 1 sur 1,2\u00a0k."},
        {"en", [](const auto &l10n) { return l10n.fixturesAdded(0); }, "No fixtures added."},
        {"en", [](const auto &l10n) { return l10n.fixturesAdded(1); }, "Added 1 fixture."},
        {"en", [](const auto &l10n) { return l10n.fixturesAdded(3); }, "Added 3 fixtures."},
        {"fr", [](const auto &l10n) { return l10n.fixturesAdded(0); }, "Aucun dispositif ajouté."},
        {"fr", [](const auto &l10n) { return l10n.fixturesAdded(1); }, "1 dispositif ajouté."},
        {"fr", [](const auto &l10n) { return l10n.fixturesAdded(3); }, "Ajout de 3 dispositifs."},
    };
    for (const Case &c : cases) {
        // Each language's localizations are looked up by code, whatever the current locale is.
        const AppLocalizations &l10n = lookupAppLocalizations(QString::fromLatin1(c.language));
        EXPECT_EQ(c.text(l10n), QString::fromUtf8(c.expected)) << c.language;
    }
}

} // namespace
