/*
 * Measures the time from a click on the Fixtures tab of a shown window to its list of 200 fixtures
 * and the first fixture's mapping rows being laid out and painted. fixturesBenchStore first brings
 * the engine's store to a known size. The benchmark then parks the window on tab 4, times each
 * click on tab 1, and switches back untimed between calls.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "pages/settings/settings.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "time_each_call.h"
#include "widgets/app_tab_bar.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int fixturesBenchFixtures = 200;
constexpr int fixturesBenchDevices = 50;
constexpr int fixturesBenchLights = 60;
constexpr int fixturesBenchMappingsEach = 3;

// The engine holds exactly 50 paired devices and 200 fixtures of 3 mapped devices each.
void fixturesBenchStore()
{
    const QList<Fixture> fixtures = test::await(Fixture::all());
    const QList<FixtureDevice> devices = test::await(FixtureDevice::all());
    // Only the counts are compared, so an existing store of 200 fixtures and 50 devices is kept
    // whatever those entries contain.
    if (fixtures.size() == fixturesBenchFixtures && devices.size() == fixturesBenchDevices)
        return;
    // Any other store is emptied, fixtures before devices, and then rebuilt.
    for (const Fixture &fixture : fixtures)
        test::await(fixture.delete_());
    for (const FixtureDevice &device : devices)
        test::await(device.delete_());
    for (int i = 0; i < fixturesBenchDevices; ++i) {
        test::await(FixtureDevice(QStringLiteral("bench-device-%1").arg(i),
                                  QStringLiteral("Device %1").arg(i),
                                  QStringLiteral("Light Strip"),
                                  fixturesBenchLights,
                                  60,
                                  1.0,
                                  FixtureHealth_Ok(),
                                  QString())
                        .add());
    }
    for (int i = 0; i < fixturesBenchFixtures; ++i) {
        QList<MappedDevice> mappings;
        for (int m = 0; m < fixturesBenchMappingsEach; ++m) {
            // Offsets of 0, 17 and 34 modulo 50 are always distinct, so each fixture maps three
            // different devices; fixture 40 gets devices 40, 7 and 24.
            const QString device
                = QStringLiteral("bench-device-%1").arg((i + m * 17) % fixturesBenchDevices);
            // Each mapping takes the device's 60 lights and places them at x = m * 60, so the
            // three mappings start at 0, 60 and 120 and fill the fixture's width of 180.
            mappings.append(
                MappedDevice(device,
                             Rect(0, 0, fixturesBenchLights, 1),
                             Rect(quint64(m) * fixturesBenchLights, 0, fixturesBenchLights, 1),
                             false,
                             false));
        }
        test::await(Fixture(QStringLiteral("bench-fixture-%1").arg(i),
                            QStringLiteral("Fixture %1").arg(i),
                            fixturesBenchLights * fixturesBenchMappingsEach,
                            1,
                            mappings)
                        .write());
    }
}

// From the click on the Fixtures tab to its list and the first fixture's mapping laid out and
// painted.
void fixturesTabToShown(benchmark::State &state)
{
    fixturesBenchStore();
    auto *settings = new Settings;
    settings->tabController()->setAnimationDuration(0);
    const auto window = std::make_unique<AppNavigation>(new AppMenu(new AppMaterial(settings)));
    window->resize(1100, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the settings window was never exposed");
    const auto clickTab = [&](int index) {
        QTest::mouseClick(settings->tabBar()->tabs().at(index), Qt::LeftButton);
    };
    // Starting on tab 4 makes the first timed click on tab 1 a real switch.
    clickTab(4);
    test::deliverPostedEvents();

    bench::timeEachCall(
        state,
        [&] {
            clickTab(1);
            // The last of the three mapping rows existing marks the first fixture's details as
            // fully built.
            test::waitUntil([&] {
                auto *fixtures = qobject_cast<Fixtures *>(settings->currentContent());
                return fixtures && fixtures->listPage()->entries().size() == fixturesBenchFixtures
                    && fixtures->details()
                    && fixtures->details()->mappingRow(fixturesBenchMappingsEach - 1);
            });
            // Posted layout events are flushed, then the window is repainted synchronously so
            // painting falls inside the timing.
            test::deliverPostedEvents();
            window->repaint();
        },
        [&] {
            // Untimed, so every timed call starts from the same tab.
            clickTab(4);
            test::deliverPostedEvents();
        });
}
BENCHMARK(fixturesTabToShown)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
