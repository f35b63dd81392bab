/*
 * Builds the fault cases for the settings pages. Each FaultCase names an engine operation to make
 * fail, the walk step it belongs to, the message the log must show, an action that leads the user
 * into that operation, and usually a follow-up. The follow-up checks that the UI shows what the
 * engine actually kept and undoes what the case set up, such as unplugging a test port. Some cases
 * set prepare to bring the app to the point just before the fault; in those, leaving a dialog or
 * tab is itself the action. Helpers open settings tabs, the device-discovery dialog and the MIDI
 * port dialogs. Ports are plugged in and out through EngineControls::midiSetPort.
 */
#include "fault_cases.h"

#include "fault_case_user.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/fixtures.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_bindings.h"
#include "pages/midi/midi_port_list.h"
#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "pages/settings/midi_page.h"
#include "quor/api/audio.h"
#include "quor/api/fixture.h"
#include "quor/api/midi.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_toggle.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Opens a tab of the settings; the fault hits what the tab reads when it opens. The user then
// goes elsewhere, and the walk's own step opens the tab again.
FaultCase faultCasesSettingsRead(const char *operation,
                                 const QString &before,
                                 QString (*tab)(),
                                 const QString &logged)
{
    // The tab label is fetched through a function pointer only when the action runs, so localized
    // labels are read at that point and not when the list is built.
    return {operation,
            {},
            before,
            logged,
            [tab](WalkUser &user) {
                faultCasesOpenSettings(user);
                user.clickText(tab());
            },
            [](WalkUser &user) {
                // Leaving for the library is what lets the walk's own step open the tab afresh
                // afterwards.
                user.clickText(faultCasesTexts().library());
            }};
}

// Opens the dialog that finds devices on the network, from the Devices tab.
AddFixtureDevicesDialog *faultCasesOpenDiscovery(WalkUser &user)
{
    faultCasesOpenSettings(user);
    user.clickText(faultCasesTexts().device(2));
    // The Devices tab's add button is reached by its object name "create", not by text.
    user.clickNamed(QStringLiteral("create"));
    return user.waitFor<AddFixtureDevicesDialog>(QStringLiteral("the add-devices dialog"));
}

// The user leaves the add-devices dialog with its Cancel button.
void faultCasesCancelDiscovery(WalkUser &user)
{
    auto *dialog = user.waitFor<AddFixtureDevicesDialog>(QStringLiteral("the add-devices dialog"));
    user.clickText(faultCasesTexts().cancel(), dialog);
    user.waitForNoDialog();
}

// The user leaves the dialog that finds devices: the discovery is to stop.
FaultCase faultCasesStopDiscovery()
{
    // Cancel is this case's action, because stopping the discovery only happens when the dialog is
    // left.
    FaultCase fault{"fixture_discovery__stop_discovery",
                    {},
                    QStringLiteral("settings-midi"),
                    QStringLiteral("The discovery of fixture devices could not be stopped"),
                    &faultCasesCancelDiscovery};
    // Opens the dialog and lets it settle, so the discovery is already running before the cancel
    // asks it to stop.
    fault.prepare = [](WalkUser &user) {
        faultCasesOpenDiscovery(user);
        user.settle();
    };
    return fault;
}

FaultCase faultCasesDiscovery()
{
    // Opening the dialog starts the discovery stream, and that start is what fails. The follow-up
    // then closes the dialog.
    return {"fixture_discovery__start_discovery",
            {},
            QStringLiteral("settings-midi"),
            QStringLiteral("Starting the stream fixture_discovery__start_discovery failed"),
            [](WalkUser &user) { faultCasesOpenDiscovery(user); },
            &faultCasesCancelDiscovery};
}

// Ticks the first device found and adds it: the pairing fails.
FaultCase faultCasesPairing()
{
    return {"fixture_discovery__fixture_result_pair",
            {},
            QStringLiteral("settings-midi"),
            QStringLiteral("A fixture device could not be paired"),
            [](WalkUser &user) {
                AddFixtureDevicesDialog *dialog = faultCasesOpenDiscovery(user);
                // Needs the engine to report at least one device; the first shown row is the one
                // ticked.
                user.waitUntil(QStringLiteral("a device found"), [dialog] {
                    const QList<AppCheckbox *> rows = dialog->shownRows();
                    return !rows.isEmpty() && WalkUser::isShown(rows.first());
                });
                user.click(dialog->shownRows().first());
                // Add turns on only once a device is ticked.
                user.waitUntil(QStringLiteral("a device to add"),
                               [dialog] { return dialog->addButton()->isEnabled(); });
                user.click(dialog->addButton());
            },
            &faultCasesCancelDiscovery};
}

MidiPage *faultCasesMidiTab(WalkUser &user)
{
    faultCasesOpenSettings(user);
    // This tab label is plain text, not a localized string.
    user.clickText(QStringLiteral("MIDI"));
    return user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
}

// Ticks the plugged port with this name in the dialog that connects ports, and adds it.
void faultCasesConnectPort(WalkUser &user, MidiPage *page, const QString &name)
{
    user.click(page->portList()->addButton());
    auto *dialog = user.waitFor<AddMidiPortsDialog>(QStringLiteral("the add-ports dialog"));
    // Set inside the wait and used after it, so the checkbox clicked is the one found on the last
    // poll.
    qsizetype index = -1;
    user.waitUntil(QStringLiteral("the port ") + name + QStringLiteral(" offered"), [&] {
        const QList<MidiPortId> &ports = dialog->shownPorts();
        // When the name is absent, find_if returns end, index becomes the number of shown ports,
        // and the bound check below decides whether to keep waiting.
        index = std::find_if(ports.begin(),
                             ports.end(),
                             [&name](const MidiPortId &port) { return port.name() == name; })
            - ports.begin();
        return index < dialog->checkboxes().size()
            && WalkUser::isShown(dialog->checkboxes()[index]);
    });
    user.click(dialog->checkboxes()[index]);
    user.waitUntil(QStringLiteral("a port to add"),
                   [dialog] { return dialog->addButton()->isEnabled(); });
    // The dialog is left to close by itself; callers wait for no dialog when they need that.
    user.click(dialog->addButton());
}

// Disconnects the only port connected, from its row's menu.
void faultCasesDisconnectPort(WalkUser &user, MidiPage *page)
{
    // Expects exactly one connected port, so the first row's menu is that port's.
    user.waitUntil(QStringLiteral("the port's row"), [page] {
        const QList<AppListTile *> rows = page->portList()->rows();
        return rows.size() == 1 && WalkUser::isShown(rows.first());
    });
    user.chooseMenuEntry(user.waitFor<AppPulldownButton>(QStringLiteral("the port's menu"),
                                                         {},
                                                         page->portList()->rows().first()),
                         faultCasesTexts().deleteLabel());
}

constexpr const char *faultCasesPortName = "Walk Fault Port";

constexpr const char *faultCasesPortId = "walk-fault-port";

// A port is plugged in and the user connects it; the port list then shows no port connected,
// and the port is unplugged again.
FaultCase faultCasesPortConnect()
{
    return {"midi__midi_port_id_connect",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The chosen MIDI ports could not all be connected"),
            [](WalkUser &user) {
                // The port is plugged in before the tab opens, so the add-ports dialog can offer
                // it.
                test::EngineControls::get().midiSetPort(faultCasesPortName, faultCasesPortId, true);
                faultCasesConnectPort(
                    user, faultCasesMidiTab(user), QString::fromLatin1(faultCasesPortName));
            },
            [](WalkUser &user) {
                user.waitForNoDialog();
                auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
                // Lets late updates land before the check. After a failed connect, the list must
                // show no connected port.
                user.settle();
                if (!page->connectedPorts().isEmpty())
                    throw std::runtime_error("the port list shows a port connected");
                // Unplugs the test port so later cases and steps no longer see it.
                test::EngineControls::get().midiSetPort(
                    faultCasesPortName, faultCasesPortId, false);
            }};
}

// The user connects a port that is plugged in and disconnects it; once the failure is logged the
// port is still listed, and the user disconnects it again.
FaultCase faultCasesPortDisconnect()
{
    return {"midi__midi_port_id_disconnect",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The MIDI port could not be disconnected"),
            [](WalkUser &user) {
                test::EngineControls::get().midiSetPort(faultCasesPortName, faultCasesPortId, true);
                MidiPage *page = faultCasesMidiTab(user);
                faultCasesConnectPort(user, page, QString::fromLatin1(faultCasesPortName));
                user.waitForNoDialog();
                // Waits for the connect to be listed, so that the disconnect that follows is the
                // operation that fails.
                user.waitUntil(QStringLiteral("the port connected"),
                               [page] { return page->connectedPorts().size() == 1; });
                faultCasesDisconnectPort(user, page);
            },
            [](WalkUser &user) {
                auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
                user.settle();
                // A failed disconnect must leave the port listed. The user then disconnects again,
                // and this time it has to work.
                if (page->connectedPorts().size() != 1)
                    throw std::runtime_error("the port is no longer listed");
                faultCasesDisconnectPort(user, page);
                user.waitUntil(QStringLiteral("the port disconnected"),
                               [page] { return page->connectedPorts().isEmpty(); });
                test::EngineControls::get().midiSetPort(
                    faultCasesPortName, faultCasesPortId, false);
            }};
}

// The user connects the walk's pad to see its binding, and removes the binding; once the failure
// is logged the binding is still listed, and the user disconnects the pad again.
FaultCase faultCasesBindingRemove()
{
    return {
        "midi__midi_binding_remove",
        {},
        QStringLiteral("read-back"),
        QStringLiteral("The MIDI binding could not be removed"),
        [](WalkUser &user) {
            MidiPage *page = faultCasesMidiTab(user);
            // Plugs in the walk's own pad by the same name and id the scene steps play on, so its
            // stored binding appears once the pad is connected.
            test::EngineControls::get().midiSetPort("Walk Pad", "walk-pad", true);
            faultCasesConnectPort(user, page, QStringLiteral("Walk Pad"));
            user.waitForNoDialog();
            MidiPortBindings *bindings = page->portBindings();
            // The pad is expected to have exactly one binding listed, and that row's menu removes
            // it.
            user.waitUntil(QStringLiteral("the pad's binding listed"), [bindings] {
                return bindings->rows().size() == 1 && WalkUser::isShown(bindings->rows().first());
            });
            user.chooseMenuEntry(
                user.waitFor<AppPulldownButton>(
                    QStringLiteral("the binding's menu"), {}, bindings->rows().first()),
                faultCasesTexts().remove());
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
            user.settle();
            // After the failed removal the binding must still be listed.
            if (page->portBindings()->rows().size() != 1)
                throw std::runtime_error("the binding is no longer listed");
            MidiPortList *ports = page->portList();
            // The pad is the only connected port, so the first port row is the pad's.
            user.chooseMenuEntry(user.waitFor<AppPulldownButton>(
                                     QStringLiteral("the pad's menu"), {}, ports->rows().first()),
                                 faultCasesTexts().deleteLabel());
            user.waitUntil(QStringLiteral("the pad disconnected"),
                           [page] { return page->connectedPorts().isEmpty(); });
            // The pad is unplugged again once it is disconnected.
            test::EngineControls::get().midiSetPort("Walk Pad", "walk-pad", false);
        }};
}

// Switches the audio device's first channel; the switch then shows what the engine keeps.
FaultCase faultCasesChannelSwitch()
{
    return {"audio__set_channel_enabled",
            {},
            QStringLiteral("settings-fixtures"),
            QStringLiteral("The audio channel could not be switched"),
            [](WalkUser &user) {
                // The case starts on the audio tab, which its walk step leaves open; it does not
                // open the tab itself.
                ChannelLevels *channels
                    = user.waitFor<Audio>(QStringLiteral("the audio tab"))->channelLevels();
                user.waitUntil(QStringLiteral("a channel's switch"), [channels] {
                    const QList<AppToggle *> switches = channels->switches();
                    return !switches.isEmpty() && WalkUser::isShown(switches.first());
                });
                user.click(channels->switches().first());
            },
            [](WalkUser &user) {
                // The first switch is the one clicked in the action.
                AppToggle *toggle = user.waitFor<Audio>(QStringLiteral("the audio tab"))
                                        ->channelLevels()
                                        ->switches()
                                        .first();
                user.settle();
                // The engine's current audio device is read back, and its first channel's enabled
                // flag must match the switch.
                const bool stored = test::await(audioDevice()).channels().constFirst().enabled();
                if (toggle->value() != stored)
                    throw std::runtime_error("the channel's switch shows what the engine lacks");
            }};
}

// Renames or deletes the fixture "Walk Left" from its row on the Fixtures tab.
void faultCasesFixtureMenu(WalkUser &user, const QString &entry)
{
    faultCasesOpenSettings(user);
    user.clickText(faultCasesTexts().fixture(2));
    // The row is looked up among the fixtures read from the engine, by the name Walk Left.
    faultCasesRowMenu(user,
                      user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"))->listPage(),
                      test::await(Fixture::all()),
                      QStringLiteral("Walk Left"),
                      entry);
}

// Another audio input is plugged in and the user chooses it; the drop-down then shows the device
// the engine kept.
FaultCase faultCasesAudioDevice()
{
    return {
        "audio__set_audio_device",
        {},
        QStringLiteral("settings-fixtures"),
        QStringLiteral("The audio device could not be changed"),
        [](WalkUser &user) {
            // A second input is added to the engine before the audio tab is opened again.
            test::EngineControls::get().audioAddDevice("walk-fault-input", "Walk Input", 2);
            // The user leaves for the library and then reopens the settings, so the audio tab
            // opens afresh and is waited on until it offers the new input.
            user.clickText(faultCasesTexts().library());
            faultCasesOpenSettings(user);
            user.clickText(QStringLiteral("Audio"));
            auto *page = user.waitFor<Audio>(QStringLiteral("the audio tab"));
            user.waitUntil(QStringLiteral("the new input offered"), [page] {
                return std::any_of(page->devices().begin(),
                                   page->devices().end(),
                                   [](const AudioConfig &d) { return d.name() == u"Walk Input"; });
            });
            user.chooseDropDownEntry(page->deviceDropDown(), QStringLiteral("Walk Input"));
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<Audio>(QStringLiteral("the audio tab"));
            user.settle();
            // After the failed change, the drop-down's selection must equal the id of the device
            // the engine reports.
            if (page->deviceDropDown()->selection() != QVariant(test::await(audioDevice()).id()))
                throw std::runtime_error("the drop-down shows a device the engine did not take");
        }};
}

// The Fixtures tab, open and done with what it does when it opens: read the fixtures and put the
// one it shows in edit mode.
Fixtures *faultCasesFixturesTab(WalkUser &user)
{
    faultCasesOpenSettings(user);
    user.clickText(faultCasesTexts().fixture(2));
    auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
    // A fixture shown means the tab has read the fixtures and picked one.
    user.waitUntil(QStringLiteral("a fixture shown"),
                   [page] { return page->selectedFixture().has_value(); });
    // Settling lets the edit-mode entry for that fixture finish before the case's fault takes
    // effect.
    user.settle();
    return page;
}

// Taps the row of "Walk Right" on the Fixtures tab: the fixture shown is to enter edit mode.
FaultCase faultCasesFixtureEnterEditMode()
{
    FaultCase fault{
        "fixture__fixture_enter_edit_mode",
        {},
        QStringLiteral("scenes"),
        QStringLiteral("The fixture could not enter edit mode"),
        [](WalkUser &user) {
            auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
            const QList<Fixture> fixtures = test::await(Fixture::all());
            // The fixture's id comes from the engine's list, because rows are looked up by id, not
            // by name.
            const auto right
                = std::find_if(fixtures.begin(), fixtures.end(), [](const Fixture &fixture) {
                      return fixture.name() == u"Walk Right";
                  });
            if (right == fixtures.end())
                throw std::runtime_error("the fixture Walk Right is not stored");
            const QString id = right->id();
            user.waitUntil(QStringLiteral("the row of Walk Right"), [page, id] {
                const AppListTile *row = page->listPage()->row(id);
                return row && WalkUser::isShown(row);
            });
            // Tapping another fixture's row makes the tab put that fixture into edit mode, and
            // that is the operation that fails.
            user.click(page->listPage()->row(id));
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
            // Even with the failure, the tab must show Walk Right as the selected fixture.
            if (!page->selectedFixture() || page->selectedFixture()->name() != u"Walk Right")
                throw std::runtime_error("the tab does not show the fixture tapped");
        }};
    fault.prepare = [](WalkUser &user) {
        faultCasesFixturesTab(user);
    };
    return fault;
}

// Leaves the Fixtures tab for the scenes: the fixture shown is to leave edit mode.
FaultCase faultCasesFixtureExitEditMode()
{
    FaultCase fault{"fixture__fixture_exit_edit_mode",
                    {},
                    QStringLiteral("scenes"),
                    QStringLiteral("The fixture could not leave edit mode"),
                    [](WalkUser &user) {
                        // Leaving the Fixtures tab for the library makes the shown fixture leave
                        // edit mode.
                        user.clickText(faultCasesTexts().library());
                    }};
    fault.prepare = [](WalkUser &user) {
        faultCasesFixturesTab(user);
    };
    return fault;
}

// Opens the dialog that connects MIDI ports, which reads the ports there are; the user cancels it.
FaultCase faultCasesPortsRead()
{
    return {"midi__midi_port_id_available",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The MIDI ports could not be read"),
            [](WalkUser &user) { user.click(faultCasesMidiTab(user)->portList()->addButton()); },
            [](WalkUser &user) {
                auto *dialog
                    = user.waitFor<AddMidiPortsDialog>(QStringLiteral("the add-ports dialog"));
                // The follow-up cancels the dialog that stays open after the failed read.
                user.click(dialog->cancelButton());
                user.waitForNoDialog();
            }};
}

} // namespace

// The tab-label lambdas have no captures, so they convert to the function pointers
// faultCasesSettingsRead takes. The rename label, in contrast, is read when this list is built.
QList<FaultCase> settingsFaultCases()
{
    return {
        faultCasesSettingsRead(
            "audio__audio_device",
            QStringLiteral("settings-audio"),
            [] { return QStringLiteral("Audio"); },
            QStringLiteral("The audio device could not be read")),
        faultCasesSettingsRead(
            "audio__audio_device_list",
            QStringLiteral("settings-audio"),
            [] { return QStringLiteral("Audio"); },
            QStringLiteral("The audio devices could not be read")),
        faultCasesChannelSwitch(),
        faultCasesAudioDevice(),
        faultCasesSettingsRead(
            "fixture__fixture_all",
            QStringLiteral("settings-fixtures"),
            [] { return faultCasesTexts().fixture(2); },
            QStringLiteral("Could not read the fixtures")),
        faultCasesSettingsRead(
            "fixture_device__fixture_device_all",
            QStringLiteral("settings-devices"),
            [] { return faultCasesTexts().device(2); },
            QStringLiteral("The fixture devices could not be read")),
        faultCasesDiscovery(),
        faultCasesPairing(),
        faultCasesStopDiscovery(),
        faultCasesSettingsRead(
            "midi__midi_binding_list",
            QStringLiteral("settings-midi"),
            [] { return QStringLiteral("MIDI"); },
            QStringLiteral("The MIDI bindings could not be read")),
        faultCasesDialogButton("fixture__fixture_create",
                               QStringLiteral("fixture-left"),
                               &AddFixtureDialog::skipButton,
                               QStringLiteral("The fixture could not be created")),
        faultCasesMenuNamed("fixture__fixture_write",
                            QStringLiteral("rename"),
                            faultCasesTexts().rename(),
                            QStringLiteral("scenes"),
                            QStringLiteral("Could not rename the fixture"),
                            &faultCasesFixtureMenu),
        faultCasesMenuDelete("fixture__fixture_delete",
                             QStringLiteral("scenes"),
                             QStringLiteral("Could not delete the fixture"),
                             &faultCasesFixtureMenu),
        faultCasesFixtureEnterEditMode(),
        faultCasesFixtureExitEditMode(),
        faultCasesPortsRead(),
        faultCasesPortConnect(),
        faultCasesPortDisconnect(),
        faultCasesBindingRemove(),
    };
}
