#include "device_pairing.h"
#include "fault_case_user.h"
#include "fault_cases.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_knob.h"

#include <QSignalSpy>

#include <stdexcept>

namespace {

// How far the walk drags the brightness knob down, and back up to where it was.
constexpr int deviceFaultsKnobDrag = 40;

// The Devices tab with the walk's device shown.
FixtureDeviceDetails *deviceFaultsDetails(WalkUser &user)
{
    FixtureDevices *page = walkDevicesTab(user);
    user.waitUntil(QStringLiteral("the device's details"), [page] {
        return page->details()
            && page->details()->device().id() == QLatin1StringView(walkPairedDeviceId);
    });
    return page->details();
}

// Pairs the walk's device; storing it fails, and the user cancels the dialog, which nothing
// has closed.
FaultCase deviceFaultsAdd()
{
    return {"fixture_device__fixture_device_add",
            {},
            QStringLiteral("pair-device"),
            QStringLiteral("A paired fixture device could not be stored"),
            [](WalkUser &user) { walkStartPairing(user); },
            [](WalkUser &user) {
                auto *dialog = user.waitFor<AddFixtureDevicesDialog>(
                    QStringLiteral("the add-devices dialog"));
                user.waitUntil(QStringLiteral("the failure shown"), [dialog] {
                    return dialog->state() == AddFixturesDialogState::showError;
                });
                user.clickText(faultCasesTexts().cancel(), dialog);
                user.waitForNoDialog();
            }};
}

// The minus button of the walk's device's row; the user then confirms in the alert.
void deviceFaultsDeleteButton(WalkUser &user, const QString &)
{
    FixtureDevices *page = walkDevicesTab(user);
    const QString id = QString::fromLatin1(walkPairedDeviceId);
    user.waitUntil(QStringLiteral("the device's delete button"), [page, &id] {
        const AppIconButton *button = page->deleteButton(id);
        return button && WalkUser::isShown(button);
    });
    user.click(page->deleteButton(id));
}

FaultCase deviceFaultsDelete()
{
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

// Turns the brightness knob down; once saving it has failed the user turns it back up, which is
// saved.
FaultCase deviceFaultsMaxBrightness()
{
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
                QSignalSpy saved(details, &FixtureDeviceDetails::maxBrightnessSaved);
                user.drag(details->maxBrightnessKnob(), QPoint(0, -deviceFaultsKnobDrag));
                user.waitUntil(QStringLiteral("the brightness turned back up and stored"),
                               [&saved] { return !saved.isEmpty(); });
                if (details->maxBrightness() != details->device().maxBrightness())
                    throw std::runtime_error("the knob shows a brightness the engine lacks");
            }};
}

// Reads the device's configuration again with its Refresh Device button; the details then still
// show the device.
FaultCase deviceFaultsRefresh()
{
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

} // namespace

QList<FaultCase> deviceFaultCases()
{
    return {
        deviceFaultsAdd(),
        deviceFaultsMaxBrightness(),
        deviceFaultsRefresh(),
        deviceFaultsDelete(),
    };
}
