#include "app_menu.h"
#include "app_services/app_events.h"
#include "app_services/app_navigation.h"
#include "bench_mix.h"
#include "data/signal_history.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "time_each_call.h"
#include "ui_thread_cpu.h"
#include "widgets/app_list_tile.h"
#include "widgets/preview_fixture.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int scenesBenchFixtures = 8;

// Two stored scenes, each with the same 8 fixtures, every fixture with its own copy of a mix of 8
// layers with 3 filters each; the first is active.
QList<qint64> scenesBenchStore()
{
    for (const SceneItem &item : test::await(Scene::list()))
        test::await(test::await(Scene::read(item.id())).delete_());
    for (const Fixture &fixture : test::await(Fixture::all()))
        test::await(fixture.delete_());
    QList<Fixture> fixtures;
    for (int i = 0; i < scenesBenchFixtures; ++i) {
        fixtures.append(Fixture::create(QStringLiteral("Strip %1").arg(i + 1)));
        test::await(fixtures.last().write());
    }
    const EffectMix mix = mixBenchMix();
    QList<qint64> ids;
    for (const char *name : {"Friday Night", "Saturday Night"}) {
        Scene scene
            = test::await(Scene::create(QString::fromLatin1(name), EffectColorScheme::create()));
        for (const Fixture &fixture : std::as_const(fixtures)) {
            scene = test::await(scene.addFixture(fixture.id()));
            scene = test::await(scene.updateFixtureEffectMix(fixture.id(), mix.duplicate()));
        }
        test::await(scene.write());
        ids.append(scene.id());
    }
    test::await(Scene::activateById(ids.first()));
    return ids;
}

// The scenes page in the shell's providers, shown as the rail shows it.
struct ScenesBenchWindow
{
    ScenesBenchWindow()
        : page(new Scenes)
        , window(std::make_unique<AppNavigation>(
              new SignalHistory(new AppMenu(new AppMaterial(new AppEvents(page))))))
    {
        window->resize(1200, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the scenes page's window was never exposed");
    }

    // The editor shows the scene with every fixture's preview drawing frames.
    bool showsLit(qint64 sceneId) const
    {
        SceneEditor *editor = page->editor();
        if (!editor || page->selectedSceneId() != sceneId || !editor->scenePreview())
            return false;
        const QList<ScenePreview::Row> &rows = editor->scenePreview()->rows();
        return rows.size() == scenesBenchFixtures
            && std::all_of(rows.begin(), rows.end(), [](const ScenePreview::Row &row) {
                   return row.preview && row.preview->strip()
                       && !row.preview->strip()->image().isNull();
               });
    }

    Scenes *page;
    std::unique_ptr<AppNavigation> window;
};

// The active scene of 8 fixtures previewing at 30 frames a second: the share of a core the UI
// thread spends on the page (frames, repaints, the signal history).
void scenesPagePreviewUiThreadCpu(benchmark::State &state)
{
    const QList<qint64> ids = scenesBenchStore();
    ScenesBenchWindow bench;
    test::waitUntil([&] { return bench.showsLit(ids.first()); });
    bench::measureUiThreadCpu(state);
}
BENCHMARK(scenesPagePreviewUiThreadCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

// From a click on a scene's row to its editor shown with all 8 previews drawing, the two scenes
// taken in turn.
void scenesPageRowToEditorShown(benchmark::State &state)
{
    const QList<qint64> ids = scenesBenchStore();
    ScenesBenchWindow bench;
    test::waitUntil([&] { return bench.showsLit(ids.first()); });
    int next = 1;
    bench::timeEachCall(
        state,
        [&] {
            const qint64 id = ids.at(next);
            QTest::mouseClick(bench.page->sceneList()->row(id), Qt::LeftButton);
            test::waitUntil([&] { return bench.showsLit(id); });
            bench.window->repaint();
        },
        [&] {
            next = 1 - next;
            test::deliverPostedEvents();
        });
}
BENCHMARK(scenesPageRowToEditorShown)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
