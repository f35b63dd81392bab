#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "bench_mix.h"
#include "data/signal_history.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "send_mouse.h"
#include "shell_window.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "ui_thread_cpu.h"
#include "widgets/curve_editor.h"
#include "widgets/preview_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using bench::sendMouse;

bool mixBenchPreviewRuns(const EffectMixEditor *editor)
{
    const PreviewFixture *preview = editor->preview();
    return preview->strip() && !preview->strip()->image().isNull();
}

EffectMixEditor *openMixBenchEditor(QWidget *page, const EffectMix &mix)
{
    auto *editor = new EffectMixEditor(EffectColorScheme::create(), mix, [](const EffectMix &) {});
    page->layout()->addWidget(editor);
    editor->show();
    test::waitUntil([editor] { return mixBenchPreviewRuns(editor); });
    return editor;
}

double mixBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From constructing the editor for the mix to the editor shown with its preview running (the
// first frame of the mix has reached the strip).
void effectMixEditorOpenToRunningPreview(benchmark::State &state)
{
    const EffectMix mix = mixBenchMix();
    bench::ShellWindow window;
    std::vector<double> millis;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        EffectMixEditor *editor = openMixBenchEditor(window.page(), mix);
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        delete editor;
        test::deliverPostedEvents();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = mixBenchMedian(millis);
    state.counters["max_ms"] = *std::max_element(millis.begin(), millis.end());
}
BENCHMARK(effectMixEditorOpenToRunningPreview)->Unit(benchmark::kMillisecond)->Iterations(20);

// Dragging the key of a filter's curve in its open panel while the preview runs, one pointer
// movement every state.range(0) milliseconds for three seconds: the time of each movement from
// the event to the window's repaint of what it changed (the paint the event loop would do at its
// next turn), and the share of a core that the UI thread spends and how often it is woken
// meanwhile (movements, preview frames, the signal history and every repaint). With 0 the key is
// held still: what the open editor costs without the movements.
void effectMixEditorFilterCurveDrag(benchmark::State &state)
{
    const EffectMix mix = mixBenchMix();
    bench::ShellWindow window;
    EffectMixEditor *editor = openMixBenchEditor(window.page(), mix);
    LayerTile *tile = editor->effectMixPane()->layerTile(0);
    tile->setExpanded(true);
    test::deliverPostedEvents();
    auto *layerEditor = qobject_cast<LayerEditor *>(tile->body());
    FilterPanel *filter = layerEditor->filterPanels().constFirst();
    QTest::mouseClick(filter->anchor(), Qt::LeftButton);
    test::waitUntil([filter] {
        return filter->pane() && filter->pane()->curveEditor()
            && filter->pane()->curveEditor()->samples().size() == 100;
    });
    CurveEditor *curveEditor = filter->pane()->curveEditor();
    QWidget *topLevel = curveEditor->window();

    const auto pointAt = [curveEditor](QPointF plot) {
        const QMarginsF insets = PlotEditor::plotInsets;
        const double width = curveEditor->width() - insets.left() - insets.right();
        const double bottom = curveEditor->height() - insets.bottom();
        return QPointF(insets.left() + plot.x() * width,
                       bottom - plot.y() * (bottom - insets.top()));
    };
    const QPointF key = pointAt(mixBenchKey);
    sendMouse(curveEditor, QEvent::MouseMove, key + QPointF(1, 0), Qt::NoButton);
    sendMouse(curveEditor, QEvent::MouseMove, key, Qt::NoButton);
    sendMouse(curveEditor, QEvent::MouseButtonPress, key, Qt::LeftButton);
    sendMouse(curveEditor, QEvent::MouseMove, key + QPointF(0, 6), Qt::LeftButton);

    std::vector<double> millis;
    for (auto _ : state) {
        int step = 0;
        QTimer pointer;
        pointer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pointer, &QTimer::timeout, [&] {
            const QPointF plot(0.3 + 0.01 * (step % 40), 0.3 + 0.01 * (step % 60));
            ++step;
            QElapsedTimer timer;
            timer.start();
            sendMouse(curveEditor, QEvent::MouseMove, pointAt(plot), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(topLevel, QEvent::UpdateRequest);
            millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        });
        if (state.range(0) > 0)
            pointer.start(int(state.range(0)));
        bench::runEventLoopMeasured(state, 3000);
    }
    sendMouse(curveEditor, QEvent::MouseButtonRelease, key, Qt::NoButton);
    if (state.range(0) > 0 && curveEditor->curve() == mix.layers().at(0).transforms().at(0).curve())
        state.SkipWithError("the drag moved no key");
    // The drag's report reaches the layer before the window goes.
    test::waitUntil([filter] { return !filter->pane()->hasPendingReport(); });
    state.counters["moves"] = double(millis.size());
    if (millis.empty())
        return;
    state.counters["median_ms"] = mixBenchMedian(millis);
    std::sort(millis.begin(), millis.end());
    state.counters["p99_ms"] = millis[std::size_t(double(millis.size() - 1) * 0.99)];
}
BENCHMARK(effectMixEditorFilterCurveDrag)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(0)
    ->Arg(16)
    ->Arg(8);

} // namespace
