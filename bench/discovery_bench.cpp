#include "pages/devices/add_fixture_devices_dialog.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_dialog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int discoverySimulatedDevices = 100;

// The longest time the event loop went without coming back to a timer that is due at every
// turn, while it ran for `milliseconds`: the longest the UI thread was stalled.
double discoveryLongestStallMs(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    heartbeat.start();
    loop.exec();
    return double(longest) / 1e6;
}

// The add-devices dialog while discovery reports 100 simulated devices besides the built-in
// ones, spread over its first three seconds: the longest stall of the UI thread from the moment
// the dialog is on screen until the discovery has ended, how many rows the dialog listed, and
// (apart) how long the dialog took to open and show.
void discoveryOfHundredDevicesLongestStall(benchmark::State &state)
{
    test::ensureBridge();
    test::EngineControls::get().discoverySimulateDevices(discoverySimulatedDevices);
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 800);
        window.show();
        QElapsedTimer opening;
        opening.start();
        showAddFixtureDevicesDialog(&window, {}, 720, 600);
        const auto *dialog = window.findChild<AddFixtureDevicesDialog *>();
        test::waitUntil([&] { return dialog && dialog->isVisible(); });
        test::deliverPostedEvents();
        state.counters["open_ms"] = double(opening.nsecsElapsed()) / 1e6;
        state.counters["longest_stall_ms"] = discoveryLongestStallMs(
            int(AddFixtureDevicesDialog::discoveryDuration.count()) + 500);
        state.counters["rows"] = dialog ? double(dialog->shownRows().size()) : 0;
        if (AppDialog *panel = window.findChild<AppDialog *>())
            panel->closeWith(QVariant());
        test::deliverPostedEvents();
    }
    test::EngineControls::get().discoverySimulateDevices(0);
    test::awaitPostedReplies();
}
BENCHMARK(discoveryOfHundredDevicesLongestStall)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
