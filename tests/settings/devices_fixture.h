#pragma once

#include "pages/devices/add_fixture_devices_dialog.h"
#include "quor/api/fixture_device.h"
#include "support/await.h"
#include "support/page_window.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_knob.h"

#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace test {

// The add-devices dialog's row for the discovered device `id`, if it lists one.
inline AppCheckbox *discoveredRow(const AddFixtureDevicesDialog &dialog, const QString &id)
{
    const QList<AppCheckbox *> rows = dialog.shownRows();
    const QList<DiscoveredDevices::Item> items = dialog.devices().newItems();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (items[i]->result.id() == id)
            return rows[i];
    }
    return nullptr;
}

// Waits until discovery has listed the device (the stand-in reports the last one after about
// three seconds) and its row can be clicked.
inline AppCheckbox *waitForDiscoveredRow(const AddFixtureDevicesDialog &dialog, const QString &id)
{
    AppCheckbox *found = nullptr;
    waitUntil([&] { return (found = discoveredRow(dialog, id)) != nullptr; });
    PageWindow::waitUntilClickable({found});
    return found;
}

// A paired device the simulated network does not know, so that no health check changes it.
inline FixtureDevice offlineFixtureDevice(const QString &id,
                                          const QString &name,
                                          FixtureHealth health = FixtureHealth_Ok(),
                                          double maxBrightness = 1.0)
{
    return FixtureDevice(id,
                         name,
                         QStringLiteral("Model ") + id,
                         12,
                         30,
                         maxBrightness,
                         std::move(health),
                         QString());
}

inline void removeAllFixtureDevices()
{
    for (const FixtureDevice &paired : await(FixtureDevice::all()))
        await(paired.delete_());
}

inline QStringList storedFixtureDeviceIds()
{
    QStringList ids;
    for (const FixtureDevice &device : await(FixtureDevice::all()))
        ids.append(device.id());
    return ids;
}

inline std::optional<FixtureDevice> storedFixtureDevice(const QString &id)
{
    const QList<FixtureDevice> all = await(FixtureDevice::all());
    const auto found = std::find_if(
        all.begin(), all.end(), [&id](const FixtureDevice &device) { return device.id() == id; });
    return found == all.end() ? std::nullopt : std::optional(*found);
}

// Drags the knob as a user does: pressed on its ring, moved by each step in turn (upwards
// raises), released.
inline void dragKnob(AppKnob *knob, const QList<int> &stepsUp)
{
    QWidget *top = knob->window();
    QWindow *window = top->windowHandle();
    QPoint at = knob->mapTo(top, knob->ringRect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int step : stepsUp) {
        at -= QPoint(0, step);
        QTest::mouseMove(window, at);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

} // namespace test
