#pragma once

#include "quor/api/fixture_device.h"
#include "quor/external_library.h"
#include "quor_contract.h"
#include "support/await.h"
#include "widgets/app_knob.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace test {

// The stand-in engine's discovery controls, reached in the library that the bridge loaded.
struct DiscoveryControls
{
    static const DiscoveryControls &get()
    {
        static const DiscoveryControls controls = [] {
            const QByteArray path = QFile::encodeName(
                QDir(qEnvironmentVariable(quor::engineLibraryDirVariable))
                    .filePath(quor::engineLibraryFile));
            // Already loaded by the bridge; this only finds it.
            void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
            if (!handle)
                throw std::runtime_error("the engine library is not loaded");
            return DiscoveryControls{
                symbol<decltype(&quor_test_discovery_stream_count)>(
                    handle, "quor_test_discovery_stream_count"),
                symbol<decltype(&quor_test_discovery_forget_pairing)>(
                    handle, "quor_test_discovery_forget_pairing"),
                symbol<decltype(&quor_test_discovery_simulate_devices)>(
                    handle, "quor_test_discovery_simulate_devices"),
            };
        }();
        return controls;
    }

    decltype(&quor_test_discovery_stream_count) streamCount;
    decltype(&quor_test_discovery_forget_pairing) forgetPairing;
    decltype(&quor_test_discovery_simulate_devices) simulateDevices;

private:
    template<class Fn>
    static Fn symbol(void *handle, const char *name)
    {
        auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
        if (!fn)
            throw std::runtime_error(std::string("missing test control ") + name);
        return fn;
    }
};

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
