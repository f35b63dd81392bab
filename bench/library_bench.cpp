#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "bench_mix.h"
#include "pages/library/effect_mixes.h"
#include "pages/library/effects.h"
#include "pages/library/library.h"
#include "pages/library/library_list_page.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "time_each_call.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/preview_fixture.h"
#include "widgets/preview_fixture_fixed.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int libraryBenchEffects = 1000;

// The library holds exactly 1,000 effects.
void libraryBenchStore()
{
    const QList<EffectItem> items = test::await(Effect::list());
    if (items.size() == libraryBenchEffects)
        return;
    for (const EffectItem &item : items)
        test::await(Effect::deleteById(item.id()));
    for (int i = 0; i < libraryBenchEffects; ++i)
        test::await(Effect::create()
                        .copyWith({.name = QStringLiteral("Effect %1").arg(i * 7919 % 1000)})
                        .write());
}

// The library page in a shown window, as the rail builds it.
struct LibraryBenchWindow
{
    LibraryBenchWindow()
        : library(new Library)
        , window(std::make_unique<AppNavigation>(new AppMenu(new AppMaterial(library))))
    {
        window->resize(1100, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the library's window was never exposed");
    }

    void clickTab(int index) const
    {
        QTest::mouseClick(library->tabBar()->tabs().at(index), Qt::LeftButton);
    }

    LibraryListPage *effectMixesPage() const
    {
        auto *mixes = qobject_cast<EffectMixes *>(library->tabView()->currentPage());
        return mixes ? mixes->page() : nullptr;
    }

    LibraryListPage *effectsPage() const
    {
        auto *effects = qobject_cast<Effects *>(library->tabView()->currentPage());
        return effects ? effects->page() : nullptr;
    }

    // Laid out and painted once.
    void waitUntilShown() const
    {
        test::deliverPostedEvents();
        window->repaint();
    }

    Library *library;
    std::unique_ptr<AppNavigation> window;
};

// From the click on the Effects tab to its 1,000 rows laid out and painted.
void effectsTabToListShown(benchmark::State &state)
{
    libraryBenchStore();
    LibraryBenchWindow bench;
    bench::timeEachCall(
        state,
        [&] {
            bench.clickTab(1);
            test::waitUntil([&] {
                return bench.effectsPage()
                    && bench.effectsPage()->entries().size() == libraryBenchEffects;
            });
            bench.waitUntilShown();
        },
        [&] {
            bench.clickTab(0);
            test::deliverPostedEvents();
        });
}
BENCHMARK(effectsTabToListShown)->Unit(benchmark::kMillisecond)->Iterations(20);

// Clicks the first `rows` rows of a shown list in turn, timing each click to its editor shown
// with the preview running (its first frame drawn). Each click opens the editor afresh.
void timeRowToEditorWithPreview(benchmark::State &state,
                                const LibraryBenchWindow &bench,
                                LibraryListPage *page,
                                int rows)
{
    bench.waitUntilShown();
    int row = 0;
    bench::timeEachCall(
        state,
        [&] {
            QTest::mouseClick(page->rows().at(row), Qt::LeftButton);
            test::waitUntil([&] {
                auto *preview
                    = page->editor() ? page->editor()->findChild<PreviewFixture *>() : nullptr;
                return preview && preview->strip() && !preview->strip()->image().isNull();
            });
            bench.waitUntilShown();
        },
        [&] {
            page->setEditor(nullptr);
            row = (row + 1) % rows;
            test::deliverPostedEvents();
        });
}

// From a click on an effect's row to its editor with a running preview.
void effectRowToEditorWithPreview(benchmark::State &state)
{
    libraryBenchStore();
    LibraryBenchWindow bench;
    bench.clickTab(1);
    test::waitUntil([&] {
        return bench.effectsPage() && bench.effectsPage()->entries().size() == libraryBenchEffects;
    });
    timeRowToEditorWithPreview(state, bench, bench.effectsPage(), 10);
}
BENCHMARK(effectRowToEditorWithPreview)->Unit(benchmark::kMillisecond)->Iterations(20);

// From a click on the row of a mix of 8 layers with 3 filters each to its editor with a running
// preview.
void effectMixRowToEditorWithPreview(benchmark::State &state)
{
    constexpr int mixes = 5;
    for (const EffectMixItem &item : test::await(EffectMix::list()))
        test::await(EffectMix::deleteById(item.id()));
    for (int i = 0; i < mixes; ++i)
        test::await(mixBenchMix().write());
    LibraryBenchWindow bench;
    test::waitUntil([&] {
        return bench.effectMixesPage() && bench.effectMixesPage()->entries().size() == mixes;
    });
    timeRowToEditorWithPreview(state, bench, bench.effectMixesPage(), mixes);
}
BENCHMARK(effectMixRowToEditorWithPreview)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
