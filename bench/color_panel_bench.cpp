#include "send_mouse.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "time_each_call.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/hue_wheel.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using bench::sendMouse;

// One pointer movement while dragging on the colour panel's wheel in an RGB colour editor's
// tool panel, from the event to the repainted window: the editor takes the colour, the hex
// field, the swatch and the panel follow it, and the window paints.
void colorPanelWheelDragPerMove(benchmark::State &state)
{
    ToolPanelController controller;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *editor = new RgbColorEditor(
        RgbColor(200, 80, 40), [](const RgbColor &) {}, &controller, page);
    column->addWidget(editor, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    AppMaterial window(page);
    window.resize(500, 400);
    window.show();
    test::deliverPostedEvents();
    controller.show(editor->swatch());
    test::waitUntil([&] { return editor->colorPanel() && editor->colorPanel()->isVisible(); });
    HueWheel *wheel = editor->colorPanel()->wheel();
    window.repaint();

    const QPointF centre = QRectF(wheel->rect()).center();
    const qreal radius = std::min(wheel->width(), wheel->height()) / 2.0 - 10;
    sendMouse(wheel, QEvent::MouseButtonPress, centre, Qt::LeftButton);

    int step = 0;
    bench::timeEachCall(state, [&] {
        // Round and round the wheel, in and out.
        const double angle = step * 0.07;
        const double distance = radius * (0.3 + 0.7 * std::abs(std::sin(step * 0.013)));
        ++step;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * distance;
        sendMouse(wheel, QEvent::MouseMove, at, Qt::LeftButton);
        window.repaint();
    });
    sendMouse(wheel, QEvent::MouseButtonRelease, centre, Qt::NoButton);
}
BENCHMARK(colorPanelWheelDragPerMove)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
