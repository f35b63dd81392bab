#include "support/await.h"
#include "widgets/preview_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One running preview strip, 500 wide, at the engine's 30 frames a second: the share of a core
// that the UI thread spends on it (taking frames, building light images, painting the strip).
void previewStripUiThreadCpu(benchmark::State &state)
{
    QWidget window;
    window.resize(500, 40);
    auto *preview = new PreviewFixture({.effect = Effect::create()}, {}, &window);
    preview->resize(500, 40);
    window.show();
    test::waitUntil([&] { return preview->strip() && !preview->strip()->image().isNull(); });
    for (auto _ : state) {
        const double cpuStart = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["ui_cpu_percent"]
            = 100 * (threadCpuSeconds() - cpuStart) / (double(wall.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(previewStripUiThreadCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
