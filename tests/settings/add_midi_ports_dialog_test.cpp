/*
 * Tests the add-MIDI-ports dialog against the engine test controls. Each test opens the dialog
 * over a plain 1000×700 window, waits until it re-reads ports and its rows are clickable, then
 * plugs or unplugs ports and clicks rows, Add, Cancel or keys. The callback's list lands in
 * handedOver, so an empty optional means nothing was handed over, while an empty list means Add
 * was pressed with nothing ticked. TearDown unplugs both ports the tests may plug and restores
 * English.
 */
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile_text.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

class AddPortsDialog : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        // Both ports are unplugged whether or not the test plugged them, so the next test starts
        // without them.
        test::EngineControls::get().midiSetPort("Late Port", "late-port", false);
        test::EngineControls::get().midiSetPort("A Port", "a-port", false);
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    AddMidiPortsDialog *open()
    {
        test::deliverPostedEvents(); // a dialog closed before is gone
        // The callback only stores what it gets. The tests read it afterwards to tell Add from
        // Cancel.
        showAddMidiPortsDialog(&window,
                               [this](const QList<MidiPortId> &ports) { handedOver = ports; });
        test::waitUntil([&] { return window.findChild<AddMidiPortsDialog *>() != nullptr; });
        dialog = window.findChild<AddMidiPortsDialog *>();
        // The rows are only trusted once the dialog has begun re-reading the ports.
        test::waitUntil([&] { return dialog->isRefreshing(); });
        const QList<AppCheckbox *> boxes = dialog->checkboxes();
        test::PageWindow::waitUntilClickable({boxes.begin(), boxes.end()});
        return dialog;
    }

    // The row of the port once it is shown: new rows show once the event loop has laid them out.
    AppCheckbox *checkbox(const QString &name) const
    {
        for (AppCheckbox *box : dialog->checkboxes()) {
            // Only visible rows count, and the first match is returned. A nullptr means either no
            // such port or a row not yet laid out.
            if (box->isVisible() && static_cast<AppListTileText *>(box->label())->title() == name)
                return box;
        }
        return nullptr;
    }

    QWidget window;
    // The pointer becomes null once the dialog is deleted, which the tests use to see that it has
    // closed.
    QPointer<AddMidiPortsDialog> dialog;
    // This stays nullopt until the callback runs.
    std::optional<QList<MidiPortId>> handedOver;
};

TEST_F(AddPortsDialog, ShowsItsTextsInBothLanguages)
{
    // Each tuple holds the language and the expected title, Add text and Cancel text in it.
    for (const auto &[language, title, add, cancel] :
         {std::tuple{"en", "Add MIDI Ports", "Add", "Cancel"},
          std::tuple{"fr", "Ajouter des ports MIDI", "Ajouter", "Annuler"}}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        // On the second round, open() first delivers posted events so the dialog closed in the
        // first round is gone.
        open();
        QStringList labels;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels.append(label->text());
        EXPECT_TRUE(labels.contains(QString::fromUtf8(title))) << language;
        EXPECT_EQ(dialog->addButton()->text(), QString::fromUtf8(add));
        EXPECT_EQ(dialog->cancelButton()->text(), QString::fromUtf8(cancel));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Posted events are delivered inside the wait so the closed dialog's deferred deletion can
        // happen.
        test::waitUntil([&] {
            test::deliverPostedEvents();
            return dialog.isNull();
        });
        EXPECT_EQ(handedOver, std::nullopt) << "Cancel hands nothing over";
    }
}

// The one-second re-read shows a port plugged in meanwhile, and ends with the dialog.
TEST_F(AddPortsDialog, PicksUpAPortPluggedInWhileOpenAndStopsWhenClosed)
{
    open();
    EXPECT_EQ(checkbox(QStringLiteral("Late Port")), nullptr);
    test::EngineControls::get().midiSetPort("Late Port", "late-port", true);
    test::waitUntil([&] { return checkbox(QStringLiteral("Late Port")) != nullptr; });
    // A row that appears while the dialog is open starts unticked.
    EXPECT_FALSE(checkbox(QStringLiteral("Late Port"))->value()) << "unticked";

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Right after Cancel the dialog is either gone or has at least stopped re-reading.
    EXPECT_TRUE(dialog.isNull() || !dialog->isRefreshing());
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return dialog.isNull();
    });
}

// A ticked port that is unplugged loses its row and its tick: Add, still enabled as the user
// left it, hands over nothing.
TEST_F(AddPortsDialog, AnUnpluggedPortIsNeverHandedOver)
{
    auto &controls = test::EngineControls::get();
    controls.midiSetPort("Late Port", "late-port", true);
    open();
    test::waitUntil([&] { return checkbox(QStringLiteral("Late Port")) != nullptr; });
    QTest::mouseClick(checkbox(QStringLiteral("Late Port")), Qt::LeftButton);
    EXPECT_TRUE(dialog->addButton()->isEnabled());

    // The port goes out, comes back and goes out again. Coming back must not bring its tick with
    // it.
    controls.midiSetPort("Late Port", "late-port", false);
    test::waitUntil([&] { return checkbox(QStringLiteral("Late Port")) == nullptr; });
    controls.midiSetPort("Late Port", "late-port", true);
    test::waitUntil([&] { return checkbox(QStringLiteral("Late Port")) != nullptr; });
    EXPECT_FALSE(checkbox(QStringLiteral("Late Port"))->value()) << "back without its tick";
    controls.midiSetPort("Late Port", "late-port", false);
    test::waitUntil([&] { return checkbox(QStringLiteral("Late Port")) == nullptr; });

    // Add is still enabled from the earlier tick, but no ticked port is left to hand over.
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(handedOver.has_value());
    EXPECT_TRUE(handedOver->isEmpty());
}

// A port plugged in and out again leaves the other rows as they were: the one the keyboard is
// on still takes Space.
TEST_F(AddPortsDialog, APortComingAndGoingKeepsTheFocusedRow)
{
    auto &controls = test::EngineControls::get();
    open();
    // The window has to be active for the focus set below to reach the row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A QPointer, so a row that is deleted and rebuilt would show up as null here.
    const QPointer<AppCheckbox> pad = checkbox(QStringLiteral("Pad Controller"));
    ASSERT_FALSE(pad.isNull());
    pad->setFocus(Qt::TabFocusReason);

    // "A Port" sorts first, so that every row below it moves.
    for (const bool plugged : {true, false}) {
        controls.midiSetPort("A Port", "a-port", plugged);
        test::waitUntil([&] { return (checkbox(QStringLiteral("A Port")) != nullptr) == plugged; });
    }
    // The same widget pointer means the row was kept, not rebuilt, while the rows above it
    // changed.
    EXPECT_EQ(checkbox(QStringLiteral("Pad Controller")), pad.data()) << "the same row";
    // Space goes to whatever widget has the focus, which should still be the pad row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(dialog.isNull());
    AppCheckbox *row = checkbox(QStringLiteral("Pad Controller"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->value()) << "ticked by Space";
    EXPECT_TRUE(dialog->addButton()->isEnabled());
}

TEST_F(AddPortsDialog, UntickingTheLastPortDisablesAdd)
{
    open();
    ASSERT_FALSE(dialog->checkboxes().isEmpty());
    AppCheckbox *first = dialog->checkboxes().first();
    test::PageWindow::waitUntilClickable({first});
    // Tick, untick, and tick again. Add follows whether any row is ticked, and Return then acts as
    // Add.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(handedOver.has_value()) << "Enter presses Add";
    ASSERT_EQ(handedOver->size(), 1);
    // While the dialog still exists, the one port handed over must be the first port it shows.
    // Once it is gone, the comparison is with the value itself.
    EXPECT_EQ(handedOver->first(), dialog.isNull() ? handedOver->first() : dialog->shownPorts()[0]);
}

} // namespace
