#include "support/await.h"
#include "ui_thread_cpu.h"
#include "widgets/preview_fixture.h"

#include <benchmark/benchmark.h>

namespace {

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
    bench::measureUiThreadCpu(state);
}
BENCHMARK(previewStripUiThreadCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
