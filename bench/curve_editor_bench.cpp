#include "data/signal_history.h"
#include "send_mouse.h"
#include "support/await.h"
#include "time_each_call.h"
#include "widgets/curve_editor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using bench::sendMouse;

SignalData signal(quint64 counter)
{
    const FourBandEq eq(60, 50, 40, 30);
    return SignalData(counter, {1}, {}, eq, eq, eq, eq, eq, eq, FourBandEq(100, 100, 100, 100));
}

// One pointer movement while a key is dragged, from the event to the repainted window: the
// editor reports the new curve, asks for its samples and repaints over the EQ history.
void curveEditorDragPerMove(benchmark::State &state)
{
    auto stream = std::make_shared<quor::StreamController<SignalData>>();
    auto *container = new QWidget;
    container->setLayout(new QVBoxLayout);
    container->layout()->setContentsMargins(0, 0, 0, 0);
    SignalHistory history(container, [stream] { return quor::Stream<SignalData>(stream); });
    history.resize(400, 241);
    auto *editor = new CurveEditor({QStringLiteral("Opacity"), QStringLiteral("Lows")},
                                   Curve({Key(0, 0.2, Interpolation_Linear()),
                                          Key(0.5, 0.5, Interpolation_Bezier(0.5)),
                                          Key(1, 0.8, Interpolation_Linear())}),
                                   false,
                                   Binding_EqLow(EqBindingOption::instant),
                                   container);
    container->layout()->addWidget(editor);
    history.show();
    for (quint64 i = 1; i <= 300; ++i)
        stream->add(signal(i));
    test::waitUntil([&] { return history.ready() && editor->samples().size() == 100; });

    // The middle key lies at plot (0.5, 0.5): x 46 + 167, y 200 - 90.
    const QPointF key(213, 110);
    sendMouse(editor, QEvent::MouseMove, key, Qt::NoButton);
    sendMouse(editor, QEvent::MouseButtonPress, key, Qt::LeftButton);
    sendMouse(editor, QEvent::MouseMove, key + QPointF(0, 6), Qt::LeftButton);

    int step = 0;
    bench::timeEachCall(
        state,
        [&] {
            const QPointF at = key + QPointF((step % 40) - 20, (step % 60) - 30);
            ++step;
            sendMouse(editor, QEvent::MouseMove, at, Qt::LeftButton);
            history.repaint();
        },
        // Lets the engine's sample answers in between moves, as between real pointer events.
        [] { QCoreApplication::processEvents(); });
    sendMouse(editor, QEvent::MouseButtonRelease, key, Qt::NoButton);
}
BENCHMARK(curveEditorDragPerMove)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
