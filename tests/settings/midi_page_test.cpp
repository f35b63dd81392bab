/*
 * Tests the MIDI settings page against the engine's test controls. It covers connecting ports
 * chosen in the add dialog, showing and removing the selected port's bindings, disconnecting
 * ports, a placeholder for a scene the page cannot name, names shown as plain text, and a port
 * that disappears while it is being connected. The MidiSettings fixture hosts each page in a 1000
 * by 700 window. It opens the page only after posted replies and events have been delivered. In
 * TearDown it deletes the page, then disconnects every port and removes every binding that the
 * engine holds. openDialog and checkboxFor drive the add dialog, and chooseMenuEntry drives a
 * row's one-entry pulldown menu.
 */
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_bindings.h"
#include "pages/midi/midi_port_list.h"
#include "pages/settings/midi_page.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The tests connect these ports without registering them and expect the add dialog to offer them,
// so the engine provides both. One has a string unique id and the other a numeric one.
const MidiPortId keyboardPort(QStringLiteral("Virtual Keyboard"),
                              MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));
const MidiPortId padPort(QStringLiteral("Pad Controller"),
                         MidiPortUniqueId_Number(0xF000'0000'0000'0001ULL));

// Row titles in display order, so that a whole list can be compared in one expectation.
QStringList rowTitles(const QList<AppListTile *> &rows)
{
    QStringList titles;
    for (AppListTile *row : rows)
        titles.append(row->text()->title());
    return titles;
}

// Chooses the entry of a row's "more" menu.
void chooseMenuEntry(AppListTile *row, const QString &label)
{
    // A failing ASSERT here returns from this helper only; the calling test then carries on with
    // its next step.
    auto *pulldown = qobject_cast<AppPulldownButton *>(row->trailing());
    ASSERT_NE(pulldown, nullptr);
    test::PageWindow::waitUntilClickable({pulldown->button()});
    QTest::mouseClick(pulldown->button(), Qt::LeftButton);
    ASSERT_NE(pulldown->menu(), nullptr);
    const QList<QAction *> actions = pulldown->menu()->actions();
    // The menu must hold exactly one action with the given label. It is triggered directly rather
    // than clicked, and the menu is then closed by hand.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), label);
    actions[0]->trigger();
    pulldown->menu()->close();
}

class MidiSettings : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Pages are sized to this window in open().
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        // page is a QPointer, so if the page has already been deleted this deletes null and does
        // nothing.
        delete page;
        for (const MidiPortId &port : test::await(MidiPortId::connected()))
            test::await(port.disconnect());
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
    }

    MidiPage &open()
    {
        // The page is a child of the window. It is shown, and then replies and posted events are
        // delivered, so its first load of ports and bindings is in before the test reads it.
        page = new MidiPage(&window);
        page->resize(window.size());
        page->show();
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        return *page;
    }

    static qint64 storedScene(const QString &name)
    {
        // Creates and stores a scene, and returns its id for bindings to refer to.
        const Scene scene = test::await(Scene::create(name, EffectColorScheme::create()));
        test::await(scene.write());
        return scene.id();
    }

    AddMidiPortsDialog *openDialog()
    {
        test::deliverPostedEvents(); // a dialog closed before is gone
        QTest::mouseClick(page->portList()->addButton(), Qt::LeftButton);
        test::waitUntil([&] { return window.findChild<AddMidiPortsDialog *>() != nullptr; });
        auto *dialog = window.findChild<AddMidiPortsDialog *>();
        // Waits for the dialog to report a refresh, then for every checkbox it holds to be
        // clickable.
        test::waitUntil([&] { return dialog->isRefreshing(); });
        const QList<AppCheckbox *> boxes = dialog->checkboxes();
        test::PageWindow::waitUntilClickable({boxes.begin(), boxes.end()});
        return dialog;
    }

    // The row of the port once it is shown: new rows show once the event loop has laid them out.
    static AppCheckbox *checkboxFor(AddMidiPortsDialog *dialog, const QString &name)
    {
        // Returns null when no visible box has the title, which lets callers wait for a box that a
        // later refresh adds.
        for (AppCheckbox *box : dialog->checkboxes()) {
            if (box->isVisible() && static_cast<AppListTileText *>(box->label())->title() == name)
                return box;
        }
        return nullptr;
    }

    QWidget window;
    // Becomes null once the page is deleted.
    QPointer<MidiPage> page;
};

TEST_F(MidiSettings, ConnectsPortsChosenInTheDialog)
{
    MidiPage &midi = open();
    EXPECT_EQ(midi.selectedPort(), std::nullopt);
    EXPECT_TRUE(midi.portBindings()->rows().isEmpty());
    // The first splitter pane may not shrink below the page's pane minimum.
    EXPECT_EQ(midi.splitter()->widget(0)->minimumWidth(), MidiPage::paneMinimum);

    AddMidiPortsDialog *dialog = openDialog();
    QStringList names;
    for (const MidiPortId &port : dialog->shownPorts())
        names.append(port.name());
    EXPECT_TRUE(names.contains(QStringLiteral("Pad Controller")));
    EXPECT_TRUE(names.contains(QStringLiteral("Virtual Keyboard")));
    // std::is_sorted uses QString's operator<, so the expected order compares code units and is
    // case-sensitive.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "in name order";
    // Add stays disabled until at least one box is ticked.
    EXPECT_FALSE(dialog->addButton()->isEnabled());

    QTest::mouseClick(checkboxFor(dialog, QStringLiteral("Virtual Keyboard")), Qt::LeftButton);
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    QTest::mouseClick(checkboxFor(dialog, QStringLiteral("Pad Controller")), Qt::LeftButton);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);

    test::waitUntil([&] { return midi.connectedPorts().size() == 2; });
    EXPECT_TRUE(midi.connectedPorts().contains(keyboardPort));
    EXPECT_TRUE(midi.connectedPorts().contains(padPort));
    // Once ports connect, the first connected port becomes the selection and its row is
    // highlighted.
    EXPECT_EQ(midi.selectedPort(), midi.connectedPorts().first()) << "the first is selected";
    test::deliverPostedEvents();
    ASSERT_EQ(midi.portList()->rows().size(), 2);
    EXPECT_TRUE(midi.portList()->rows()[0]->isSelected());

    // Ports already connected are not offered again.
    dialog = openDialog();
    EXPECT_FALSE(dialog->shownPorts().contains(keyboardPort));
    EXPECT_FALSE(dialog->shownPorts().contains(padPort));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
}

TEST_F(MidiSettings, ShowsTheSelectedPortsBindingsAndRemovesOne)
{
    test::await(keyboardPort.connect());
    test::await(padPort.connect());
    const qint64 sceneId = storedScene(QStringLiteral("Chorus"));
    test::await(
        MidiBinding(MidiEvent(keyboardPort, 0, 60), MidiAction_ActivateScene(sceneId)).add());
    test::await(MidiBinding(MidiEvent(padPort, 9, 36), MidiAction_ActivateScene(sceneId)).add());

    MidiPage &midi = open();
    test::waitUntil([&] { return midi.portBindings()->scenesLoaded(); });
    // With no choice made, the page selects the first connected port, the keyboard, and lists only
    // that port's binding.
    ASSERT_EQ(midi.selectedPort(), keyboardPort);
    ASSERT_EQ(midi.portBindings()->rows().size(), 1);
    AppListTile *row = midi.portBindings()->rows()[0];
    // Channels show one-based: channel 0 reads "Channel 1" here, and channel 9 reads "Channel 10"
    // below.
    EXPECT_EQ(static_cast<AppListTileText *>(row->leading())->title(),
              QStringLiteral("Channel 1 Note 60"));
    EXPECT_EQ(row->text()->title(), QStringLiteral("Scene Chorus"));

    // Clicking the second row selects the pad port and replaces the list with the pad's one
    // binding.
    QTest::mouseClick(midi.portList()->rows()[1], Qt::LeftButton);
    EXPECT_EQ(midi.selectedPort(), padPort);
    ASSERT_EQ(midi.portBindings()->rows().size(), 1);
    EXPECT_EQ(static_cast<AppListTileText *>(midi.portBindings()->rows()[0]->leading())->title(),
              QStringLiteral("Channel 10 Note 36"));

    chooseMenuEntry(midi.portBindings()->rows()[0], QStringLiteral("Remove"));
    // Removing the pad's binding leaves only the keyboard's, both on the page and in the store.
    test::waitUntil([&] { return midi.bindings().size() == 1; });
    EXPECT_TRUE(midi.portBindings()->rows().isEmpty());
    EXPECT_EQ(test::await(MidiBinding::list()).size(), 1);
}

// Disconnecting the selected port keeps it selected while others remain; the last one clears it.
TEST_F(MidiSettings, DisconnectsPorts)
{
    test::await(keyboardPort.connect());
    test::await(padPort.connect());
    MidiPage &midi = open();
    ASSERT_EQ(rowTitles(midi.portList()->rows()),
              (QStringList{"Virtual Keyboard", "Pad Controller"}));

    chooseMenuEntry(midi.portList()->rows()[0], QStringLiteral("Delete"));
    test::waitUntil([&] { return midi.connectedPorts().size() == 1; });
    // The deleted keyboard port stays the selection, and the remaining pad row is not marked
    // selected.
    EXPECT_EQ(midi.selectedPort(), keyboardPort);
    EXPECT_EQ(rowTitles(midi.portList()->rows()), QStringList{"Pad Controller"});
    EXPECT_FALSE(midi.portList()->rows()[0]->isSelected());

    chooseMenuEntry(midi.portList()->rows()[0], QStringLiteral("Delete"));
    test::waitUntil([&] { return midi.connectedPorts().isEmpty(); });
    // Deleting the last port clears both the selection and the bindings list.
    EXPECT_EQ(midi.selectedPort(), std::nullopt);
    EXPECT_TRUE(midi.portBindings()->rows().isEmpty());
}

// A binding whose scene the page cannot name gets a placeholder, and can still go.
TEST_F(MidiSettings, ABindingToAnUnknownSceneShowsAPlaceholderAndCanBeRemoved)
{
    test::await(keyboardPort.connect());
    const qint64 sceneId = storedScene(QStringLiteral("Verse"));
    test::await(
        MidiBinding(MidiEvent(keyboardPort, 3, 64), MidiAction_ActivateScene(sceneId)).add());
    // Scripts the engine's next scene-list reply so that the stored scene is absent from it, and
    // the page cannot name the binding's scene.
    test::scriptReply("scene__scene_list", "[0, []]");

    MidiPage &midi = open();
    test::waitUntil([&] { return midi.portBindings()->scenesLoaded(); });
    ASSERT_EQ(midi.portBindings()->rows().size(), 1);
    EXPECT_EQ(midi.portBindings()->rows()[0]->text()->title(), QStringLiteral("Scene Unknown"));

    chooseMenuEntry(midi.portBindings()->rows()[0], QStringLiteral("Remove"));
    test::waitUntil([&] { return midi.bindings().isEmpty(); });
    EXPECT_TRUE(midi.portBindings()->rows().isEmpty());
}

TEST_F(MidiSettings, PortNamesAreShownAsPlainText)
{
    // The name mixes markup, quotes, a percent sign and the placeholders %1 and %n that
    // QString::arg and tr expand. The title must equal it verbatim.
    const char *name = "<i>Ctrl</i> \"A\" 50% %1 %n";
    test::EngineControls::get().midiSetPort(name, "markup-port", true);
    const MidiPortId markup(QString::fromUtf8(name),
                            MidiPortUniqueId_String(QStringLiteral("markup-port")));
    test::await(markup.connect());
    MidiPage &midi = open();
    ASSERT_EQ(midi.portList()->rows().size(), 1);
    EXPECT_EQ(midi.portList()->rows()[0]->text()->title(), QString::fromUtf8(name));
    // Withdraws the port so that later tests do not see it.
    test::EngineControls::get().midiSetPort(name, "markup-port", false);
}

// A port that goes between the dialog and its connection fails in the log; the page carries on
// and shows what it has.
TEST_F(MidiSettings, ConnectingAPortUnpluggedMeanwhileFailsInTheLog)
{
    auto &controls = test::EngineControls::get();
    controls.midiSetPort("Late Port", "late-port", true);
    MidiPage &midi = open();
    QPointer<AddMidiPortsDialog> dialog = openDialog();
    // The new port may only appear after a later refresh of the dialog, so the test waits for its
    // checkbox.
    test::waitUntil([&] { return checkboxFor(dialog, QStringLiteral("Late Port")) != nullptr; });
    QTest::mouseClick(checkboxFor(dialog, QStringLiteral("Late Port")), Qt::LeftButton);
    QTest::mouseClick(checkboxFor(dialog, QStringLiteral("Virtual Keyboard")), Qt::LeftButton);

    // Records log output from this point on.
    test::LogCapture log;
    // Replies are held while the port is withdrawn and Add is clicked, and then released. The
    // connection of the late port is therefore requested after it has gone.
    controls.holdReplies(true);
    controls.midiSetPort("Late Port", "late-port", false);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    controls.holdReplies(false);
    // Waits for an error record saying the port is not available.
    test::waitUntil([&] {
        for (const LogRecord &record : log.records) {
            if (record.error && record.error->text.contains(QStringLiteral("is not available")))
                return true;
        }
        return false;
    });
    // The dialog still closes. Its deletion is deferred, so posted events are delivered on each
    // turn until the QPointer turns null.
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return dialog.isNull();
    });
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // The page does not list the late port as connected, even though the keyboard was chosen with
    // it.
    EXPECT_FALSE(midi.connectedPorts().contains(MidiPortId(
        QStringLiteral("Late Port"), MidiPortUniqueId_String(QStringLiteral("late-port")))));
    EXPECT_NE(openDialog(), nullptr) << "the page is still usable";
}

} // namespace
