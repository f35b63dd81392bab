/*
 * Builds the fault cases for fixture devices and fixture mappings: pairing, deleting, the
 * brightness knob, refreshing, reading devices in the add-fixture dialog, and each mapping edit.
 * Each FaultCase pairs an engine operation name and an expected log message with two actions on a
 * WalkUser. The first action triggers the operation; the second waits for the app to recover and
 * throws if it did not. All cases act on the walk's paired device, found by walkPairedDeviceId,
 * and the walk's mapped fixture, found by walkMappedFixtureName, so both must exist before these
 * cases run.
 */
#include "device_pairing.h"
#include "fault_case_user.h"
#include "fault_cases.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixtures.h"
#include "quor/api/fixture.h"
#include "support/await.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_knob.h"
#include "widgets/app_text_box.h"

#include <stdexcept>

namespace {

// How far the walk drags the brightness knob down, and back up to where it was.
constexpr int deviceFaultsKnobDrag = 40;

// The Devices tab with the walk's device shown.
FixtureDeviceDetails *deviceFaultsDetails(WalkUser &user)
{
    // The details pane may be empty or show another device until the selection lands, so this
    // waits until it shows the walk's device; callers can then use the returned pointer without a
    // null check.
    FixtureDevices *page = walkDevicesTab(user);
    user.waitUntil(QStringLiteral("the device's details"), [page] {
        return page->details()
            && page->details()->device().id() == QLatin1StringView(walkPairedDeviceId);
    });
    return page->details();
}

// Pairs the walk's device; storing it fails, the dialog shows the failure and the user cancels
// it.
FaultCase deviceFaultsAdd()
{
    // The second field is left empty here; the mapping edits below fill it in only to tell apart
    // cases that share an operation name.
    return {"fixture_device__fixture_device_add",
            {},
            QStringLiteral("pair-device"),
            QStringLiteral("A paired fixture device could not be stored"),
            [](WalkUser &user) { walkStartPairing(user); },
            [](WalkUser &user) {
                // The check waits for the error state before cancelling; cancelling earlier would
                // close the dialog without proving that it reports the failed store.
                auto *dialog = user.waitFor<AddFixtureDevicesDialog>(
                    QStringLiteral("the add-devices dialog"));
                user.waitUntil(QStringLiteral("the failure shown"), [dialog] {
                    return dialog->state() == AddFixturesDialogState::showError;
                });
                // waitForNoDialog makes the case end only once the dialog has closed, so the next
                // case does not start over it.
                user.clickText(faultCasesTexts().cancel(), dialog);
                user.waitForNoDialog();
            }};
}

// The minus button of the walk's device's row, where other rows have a menu's delete entry; the
// user then confirms in the alert.
void deviceFaultsDeleteButton(WalkUser &user, const QString &)
{
    // deleteButton returns null until the device's row is listed, so the wait checks that the
    // button exists and is shown before the click.
    FixtureDevices *page = walkDevicesTab(user);
    const QString id = QString::fromLatin1(walkPairedDeviceId);
    user.waitUntil(QStringLiteral("the device's delete button"), [page, &id] {
        const AppIconButton *button = page->deleteButton(id);
        return button && WalkUser::isShown(button);
    });
    // The button is looked up again instead of reusing the one from the wait, so the click gets
    // the current pointer.
    user.click(page->deleteButton(id));
}

FaultCase deviceFaultsDelete()
{
    // After the delete fails, the device must still have a row; settle lets pending updates land
    // first, so a row removed late is caught.
    return faultCasesMenuDelete(
        "fixture_device__fixture_device_delete",
        QStringLiteral("device-settings"),
        QStringLiteral("A fixture device could not be deleted"),
        &deviceFaultsDeleteButton,
        [](WalkUser &user) {
            auto *page = user.waitFor<FixtureDevices>(QStringLiteral("the devices tab"));
            user.settle();
            if (!page->deleteButton(QString::fromLatin1(walkPairedDeviceId)))
                throw std::runtime_error("the device is no longer listed");
        });
}

// Turns the brightness knob down; once saving it has failed the knob shows the brightness stored
// again, and the walk's next step proves that a save lands.
FaultCase deviceFaultsMaxBrightness()
{
    // A positive y offset of deviceFaultsKnobDrag drags the knob down by 40.
    return {"fixture_device__fixture_device_set_max_brightness",
            {},
            QStringLiteral("device-settings"),
            QStringLiteral("The maximum brightness of a fixture device could not be saved"),
            [](WalkUser &user) {
                user.drag(deviceFaultsDetails(user)->maxBrightnessKnob(),
                          QPoint(0, deviceFaultsKnobDrag));
            },
            [](WalkUser &user) {
                FixtureDeviceDetails *details = deviceFaultsDetails(user);
                // Both values are compared: the pane's brightness must equal the device's stored
                // value, and the knob must show that value too, not just the pane's field.
                user.waitUntil(QStringLiteral("the knob back at the brightness stored"), [details] {
                    return details->maxBrightness() == details->device().maxBrightness()
                        && details->maxBrightnessKnob()->value() == details->maxBrightness();
                });
            }};
}

// Reads the device's configuration again with its Refresh Device button; the details then still
// show the device.
FaultCase deviceFaultsRefresh()
{
    // The check settles and then compares the first shown fact with the device's model, throwing
    // if they differ.
    return {"fixture_device__fixture_device_refresh_config",
            {},
            QStringLiteral("device-settings"),
            QStringLiteral("The configuration of a fixture device could not be read"),
            [](WalkUser &user) { user.click(deviceFaultsDetails(user)->refreshButton()); },
            [](WalkUser &user) {
                FixtureDeviceDetails *details = deviceFaultsDetails(user);
                user.settle();
                if (details->shownFacts().first() != details->device().model())
                    throw std::runtime_error("the details no longer show the device");
            }};
}

// The fixture whose mapping the walk edits, as the engine stores it.
Fixture deviceFaultsStoredFixture()
{
    // test::await blocks until the engine returns every fixture; the first one with the walk's
    // name wins, and the function throws if none has it.
    for (const Fixture &fixture : test::await(Fixture::all())) {
        if (fixture.name() == QLatin1StringView(walkMappedFixtureName))
            return fixture;
    }
    throw std::runtime_error("the walk's fixture is not stored");
}

FixtureDetails *deviceFaultsMapping(WalkUser &user)
{
    // Opens, or switches to, the details of the walk's mapped fixture.
    return walkMappingOf(user, QString::fromLatin1(walkMappedFixtureName));
}

// The row of the mapped device, shown.
const FixtureDetails::MappingRow &deviceFaultsMappedRow(WalkUser &user, FixtureDetails *details)
{
    // Row 0 is taken as the mapped device's row; the wait needs the row to exist and its reversed
    // control to be shown.
    user.waitUntil(QStringLiteral("the mapped device's row"), [details] {
        const FixtureDetails::MappingRow *row = details->mappingRow(0);
        return row && WalkUser::isShown(row->reversed);
    });
    // The row is looked up again after the wait rather than kept from inside the lambda.
    return *details->mappingRow(0);
}

// An edit of the walk's fixture's mapping whose engine call or store fails: the user shows
// another fixture and the walk's fixture again, which then shows the mapping stored.
FaultCase deviceFaultsMappingEdit(const char *operation,
                                  const QString &what,
                                  const QString &before,
                                  const QString &logged,
                                  std::function<void(WalkUser &, FixtureDetails *)> edit)
{
    // edit is captured by value, so the std::function stays alive inside the returned case after
    // this call returns.
    return {operation,
            what,
            before,
            logged,
            [edit](WalkUser &user) { edit(user, deviceFaultsMapping(user)); },
            [](WalkUser &user) {
                // Showing "Walk Right" and then the walk's fixture again makes the details reload;
                // the mapped devices shown are then compared with those the engine has stored.
                walkMappingOf(user, QStringLiteral("Walk Right"));
                FixtureDetails *details = deviceFaultsMapping(user);
                user.settle();
                if (details->stripFixture().fixture().mappedDevices()
                    != deviceFaultsStoredFixture().mappedDevices())
                    throw std::runtime_error("the mapping shown is not the one stored");
            }};
}

// Maps the walk's device through walkMapDevice.
void deviceFaultsMap(WalkUser &user, FixtureDetails *details)
{
    walkMapDevice(user, details);
}

void deviceFaultsReverse(WalkUser &user, FixtureDetails *details)
{
    // Clicks the reverse control of the mapped row.
    user.click(deviceFaultsMappedRow(user, details).reversed);
}

void deviceFaultsRemove(WalkUser &user, FixtureDetails *details)
{
    // Clicks the remove control of the mapped row.
    user.click(deviceFaultsMappedRow(user, details).remove);
}

void deviceFaultsFirstLight(WalkUser &user, FixtureDetails *details)
{
    // A negative y offset drags the first light's knob up by 40; the last light's knob is dragged
    // down by the same amount.
    user.drag(deviceFaultsMappedRow(user, details).start, QPoint(0, -deviceFaultsKnobDrag));
}

void deviceFaultsLastLight(WalkUser &user, FixtureDetails *details)
{
    user.drag(deviceFaultsMappedRow(user, details).end, QPoint(0, deviceFaultsKnobDrag));
}

// The mapping edits, each failing in its own engine call and then in storing the fixture.
QList<FaultCase> deviceFaultsMappingEdits()
{
    // Every edit appears twice: once failing in its own engine call and logging its own message,
    // and once failing in strip_fixture_write and logging this shared message.
    const QString stored = QStringLiteral("Could not store the fixture");
    const QString mapped = QStringLiteral("device-mapped");
    const QString reversed = QStringLiteral("mapping-reversed");
    // The second field is set wherever an operation name repeats. The five write cases and the two
    // mapping-size cases differ only by it; the add, flip and remove cases occur once each and
    // leave it empty.
    return {
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_add_device",
                                {},
                                mapped,
                                QStringLiteral("The devices could not be mapped"),
                                &deviceFaultsMap),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_write",
                                QStringLiteral("map"),
                                mapped,
                                stored,
                                &deviceFaultsMap),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_set_flipped",
                                {},
                                reversed,
                                QStringLiteral("The mapped device could not be reversed"),
                                &deviceFaultsReverse),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_write",
                                QStringLiteral("reverse"),
                                reversed,
                                stored,
                                &deviceFaultsReverse),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_remove_device",
                                {},
                                reversed,
                                QStringLiteral("The mapped device could not be removed"),
                                &deviceFaultsRemove),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_write",
                                QStringLiteral("remove"),
                                reversed,
                                stored,
                                &deviceFaultsRemove),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_adjust_mapping_size",
                                QStringLiteral("first-light"),
                                reversed,
                                QStringLiteral("The mapping's first light could not be moved"),
                                &deviceFaultsFirstLight),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_write",
                                QStringLiteral("first-light"),
                                reversed,
                                stored,
                                &deviceFaultsFirstLight),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_adjust_mapping_size",
                                QStringLiteral("last-light"),
                                reversed,
                                QStringLiteral("The mapping's last light could not be moved"),
                                &deviceFaultsLastLight),
        deviceFaultsMappingEdit("strip_fixture__strip_fixture_write",
                                QStringLiteral("last-light"),
                                reversed,
                                stored,
                                &deviceFaultsLastLight),
    };
}

// Names a fixture in the add-fixture dialog and goes on to its devices, which the dialog failed
// to read when it opened: the stage still lets the user go on, and the user cancels.
FaultCase deviceFaultsAddFixtureRead()
{
    // The case is named before it is returned so that prepare can be assigned after construction.
    FaultCase fault{
        "fixture_device__fixture_device_all",
        QStringLiteral("add-fixture"),
        QStringLiteral("add-fixture-left"),
        QStringLiteral("The fixture devices could not be read"),
        [](WalkUser &user) {
            // The user creates a fixture named "Walk Fault" and presses Next, which leads to the
            // device stage whose read fails.
            user.clickNamed(QStringLiteral("create"));
            auto *dialog = user.waitFor<AddFixtureDialog>(QStringLiteral("the add-fixture dialog"));
            user.type(dialog->nameField()->editor(), QStringLiteral("Walk Fault"));
            user.click(dialog->nextButton());
        },
        [](WalkUser &user) {
            auto *dialog = user.waitFor<AddFixtureDialog>(QStringLiteral("the add-fixture dialog"));
            // A shown and enabled Skip button proves that the device stage still lets the user go
            // on after the failed read.
            user.waitUntil(QStringLiteral("the device stage's buttons"), [dialog] {
                return WalkUser::isShown(dialog->skipButton()) && dialog->skipButton()->isEnabled();
            });
            user.click(dialog->cancelButton());
            user.waitForNoDialog();
        }};
    // prepare opens the settings, then the fixtures tab, and settles before the case's actions
    // run.
    fault.prepare = [](WalkUser &user) {
        faultCasesOpenSettings(user);
        user.clickText(faultCasesTexts().fixture(2));
        user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
        user.settle();
    };
    return fault;
}

} // namespace

// The add-fixture read case comes first, then the device cases, and the ten mapping edits are
// appended last in their listed order.
QList<FaultCase> deviceFaultCases()
{
    return QList<FaultCase>{
               deviceFaultsAddFixtureRead(),
               deviceFaultsAdd(),
               deviceFaultsMaxBrightness(),
               deviceFaultsRefresh(),
               deviceFaultsDelete(),
           }
    + deviceFaultsMappingEdits();
}
