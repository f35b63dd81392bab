#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "bench_mix.h"
#include "data/fixture_extra.h"
#include "data/signal_history.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "shell_window.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "ui_thread_cpu.h"
#include "widgets/preview_fixture.h"

#include <QElapsedTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A stored scene of eight fixtures, each with its own copy of a two-layer mix with filters.
struct SceneBenchScene
{
    Scene scene;
    std::shared_ptr<const FixtureMap> fixtures;
};

SceneBenchScene sceneBenchScene()
{
    const EffectMix full = mixBenchMix();
    const EffectMix mix = full.copyWith({.layers = full.layers().mid(0, 2)});
    Scene scene = test::await(Scene::create(QStringLiteral("Bench"), EffectColorScheme::create()));
    for (int i = 0; i < 8; ++i) {
        const Fixture fixture = Fixture::create(QStringLiteral("Bench fixture %1").arg(i));
        test::await(fixture.write());
        scene = test::await(scene.addFixture(fixture.id()));
        scene = test::await(scene.updateFixtureEffectMix(fixture.id(), mix.duplicate()));
    }
    test::await(scene.write());
    return {scene, std::make_shared<const FixtureMap>(test::await(FixtureExtra::allMap()))};
}

bool sceneBenchAllRunning(const SceneEditor *editor)
{
    const QList<ScenePreview::Row> &rows = editor->scenePreview()->rows();
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const auto &row) {
        return row.preview->strip() && !row.preview->strip()->image().isNull();
    });
}

SceneEditor *openSceneBenchEditor(QWidget *page, const SceneBenchScene &bench)
{
    auto *editor = new SceneEditor(
        bench.scene.id(), bench.scene, bench.scene.id(), bench.fixtures, [](const Scene &, bool) {
        });
    page->layout()->addWidget(editor);
    editor->show();
    test::waitUntil([editor] { return sceneBenchAllRunning(editor); });
    return editor;
}

// From constructing the editor for the scene to the editor shown with all eight previews
// running (each strip has painted a frame of its fixture's mix).
void sceneEditorOpenToRunningPreviews(benchmark::State &state)
{
    const SceneBenchScene bench = sceneBenchScene();
    bench::ShellWindow window;
    std::vector<double> millis;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        SceneEditor *editor = openSceneBenchEditor(window.page(), bench);
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        delete editor;
        test::deliverPostedEvents();
        state.ResumeTiming();
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(sceneEditorOpenToRunningPreviews)->Unit(benchmark::kMillisecond)->Iterations(10);

// The share of a core the UI thread spends while the editor shows the whole scene: eight live
// previews, each streaming frames at the engine's 30 per second.
void sceneEditorEightPreviewsUiCpu(benchmark::State &state)
{
    const SceneBenchScene bench = sceneBenchScene();
    bench::ShellWindow window;
    SceneEditor *editor = openSceneBenchEditor(window.page(), bench);
    bench::measureUiThreadCpu(state);
    delete editor;
    test::deliverPostedEvents();
}
BENCHMARK(sceneEditorEightPreviewsUiCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
