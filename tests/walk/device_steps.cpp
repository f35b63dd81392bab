#include "device_pairing.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "quor/api/fixture_device.h"
#include "support/await.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_knob.h"

#include <algorithm>

namespace {

// The walk's device as the engine stores it, if it does.
std::optional<FixtureDevice> deviceStepsStored()
{
    const QList<FixtureDevice> devices = test::await(FixtureDevice::all());
    const auto found = std::find_if(devices.begin(), devices.end(), [](const FixtureDevice &d) {
        return d.id() == QLatin1StringView(walkPairedDeviceId);
    });
    return found == devices.end() ? std::nullopt : std::optional(*found);
}

// Pairs the walk's device through the add-devices dialog and finishes it: the device is stored
// and listed.
void deviceStepsPair(WalkUser &user)
{
    AddFixtureDevicesDialog *dialog = walkStartPairing(user);
    user.waitUntil(QStringLiteral("the device added"), [dialog] {
        return dialog->state() == AddFixturesDialogState::finished && dialog->added() == 1;
    });
    user.click(dialog->finishButton());
    user.waitForNoDialog();
    auto *page = user.waitFor<FixtureDevices>(QStringLiteral("the devices tab"));
    user.waitUntil(QStringLiteral("the device listed"), [page] {
        return page->details()
            && page->details()->device().id() == QLatin1StringView(walkPairedDeviceId);
    });
    if (!deviceStepsStored())
        throw std::runtime_error("the paired device is not stored");
}

// Turns the device's brightness knob down and reads its configuration again: the brightness is
// stored after its pause.
void deviceStepsSettings(WalkUser &user)
{
    auto *page = walkDevicesTab(user);
    user.waitUntil(QStringLiteral("the device's details"),
                   [page] { return page->details() != nullptr; });
    FixtureDeviceDetails *details = page->details();
    const double before = deviceStepsStored().value().maxBrightness();
    user.drag(details->maxBrightnessKnob(), QPoint(0, 40));
    user.waitUntil(QStringLiteral("the brightness turned down and stored"), [before] {
        const std::optional<FixtureDevice> stored = deviceStepsStored();
        return stored && stored->maxBrightness() < before;
    });
    user.click(details->refreshButton());
    user.settle();
}

} // namespace

QList<WalkStep> deviceSteps()
{
    return {
        {QStringLiteral("pair-device"), &deviceStepsPair},
        {QStringLiteral("device-settings"), &deviceStepsSettings},
    };
}
