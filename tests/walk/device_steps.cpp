#include "device_pairing.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/fixture_details.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "support/await.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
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
    walkPairDevice(user);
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

// The mapping of the walk's fixture as the engine stores it.
QList<MappedDevice> deviceStepsStoredMapping()
{
    for (const Fixture &fixture : test::await(Fixture::all())) {
        if (fixture.name() == QLatin1StringView(walkMappedFixtureName))
            return fixture.mappedDevices();
    }
    throw std::runtime_error("the walk's fixture is not stored");
}

// Maps the walk's device into the walk's fixture: the mapping is stored and shown.
void deviceStepsMap(WalkUser &user)
{
    FixtureDetails *details = walkMappingOf(user, QString::fromLatin1(walkMappedFixtureName));
    walkMapDevice(user, details);
    user.waitUntil(QStringLiteral("the device mapped and stored"), [details] {
        const QList<MappedDevice> stored = deviceStepsStoredMapping();
        return stored.size() == 1
            && stored.first().deviceId() == QLatin1StringView(walkPairedDeviceId)
            && details->mappingRow(0) != nullptr;
    });
}

// Reverses the mapped device: the direction is stored.
void deviceStepsReverse(WalkUser &user)
{
    FixtureDetails *details = walkMappingOf(user, QString::fromLatin1(walkMappedFixtureName));
    user.waitUntil(QStringLiteral("the mapped device's row"), [details] {
        const FixtureDetails::MappingRow *row = details->mappingRow(0);
        return row && WalkUser::isShown(row->reversed);
    });
    user.click(details->mappingRow(0)->reversed);
    user.waitUntil(QStringLiteral("the mapped device reversed and stored"), [] {
        const QList<MappedDevice> stored = deviceStepsStoredMapping();
        return stored.size() == 1 && stored.first().flipped();
    });
}

} // namespace

QList<WalkStep> deviceSteps()
{
    return {
        {QStringLiteral("pair-device"), &deviceStepsPair},
        {QStringLiteral("device-settings"), &deviceStepsSettings},
        {QStringLiteral("device-mapped"), &deviceStepsMap},
        {QStringLiteral("mapping-reversed"), &deviceStepsReverse},
    };
}
