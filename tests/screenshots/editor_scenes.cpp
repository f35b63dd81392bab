/*
 * Photographs the curve and filter editors, the preview strip and the code editor, after resetting
 * the engine. PlotWindow puts a plot editor in a column inside a SignalHistory and waits for a run
 * of engine signal to draw behind it. It also maps plot coordinates from 0 to 1 onto window
 * pixels, so scenes can tap or hover exact points. The preview scene waits for several distinct
 * frames. The code-editor scene sets error lines and folds a loop before its shot.
 */
#include "data/signal_history.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/curve_editor.h"
#include "widgets/filter_editor.h"
#include "widgets/preview_fixture.h"

#include <QPointer>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace {

// A plot editor's window: the engine's signal history above a column that holds the editor.
class PlotWindow final
{
public:
    PlotWindow()
    {
        // The column is handed to the SignalHistory, which then returns it through child();
        // column() depends on that.
        auto *column = new QWidget;
        column->setLayout(new QVBoxLayout);
        column->layout()->setContentsMargins(0, 0, 0, 0);
        m_history = std::make_unique<SignalHistory>(column);
        m_history->resize(600, 300);
    }

    QWidget *column() const { return m_history->child(); }

    void show(QWidget *editor)
    {
        column()->layout()->addWidget(editor);
        m_history->show();
        if (!QTest::qWaitForWindowExposed(m_history.get()))
            throw std::runtime_error("the editor's window was never exposed");
        // A few seconds of signal, so that the history behind the plot shows something. The
        // sequence is the engine's count, not this history's: it starts where the engine is.
        test::waitUntil([&] { return m_history->sequence() > 0; });
        // `until` is fixed once, so the second wait ends after 300 more steps whatever value the
        // sequence started from.
        const qint64 until = m_history->sequence() + 300;
        test::waitUntil([&] { return m_history->sequence() > until; });
    }

    // Moves the pointer onto a plot point of `editor`, from one pixel aside so that the move
    // is delivered.
    void hover(QWidget *editor, QPointF plot) const
    {
        const QPoint point = at(editor, plot);
        QTest::mouseMove(m_history->windowHandle(), point + QPoint(1, 0));
        QTest::mouseMove(m_history->windowHandle(), point);
    }

    void tap(QWidget *editor, QPointF plot) const
    {
        // The click is sent to the window's handle at the mapped point, so it reaches the editor
        // through the window's normal event path.
        QTest::mouseClick(m_history->windowHandle(), Qt::LeftButton, {}, at(editor, plot));
    }

    QWidget *window() const { return m_history.get(); }

private:
    // Plot x runs from the left inset to the right edge minus the right inset. Plot y runs upward
    // from the bottom inset line to the top inset. With, say, a 600-wide editor and insets of 40
    // left and 20 right, x = 0.5 lands at 40 + 0.5 × 540 = 310. The point is then mapped into the
    // top-level window's coordinates, which the mouse calls use.
    static QPoint at(QWidget *editor, QPointF plot)
    {
        const QMarginsF insets = PlotEditor::plotInsets;
        const double width = editor->width() - insets.left() - insets.right();
        const double bottom = editor->height() - insets.bottom();
        const QPointF local(insets.left() + plot.x() * width,
                            bottom - plot.y() * (bottom - insets.top()));
        return editor->mapTo(editor->window(), local.toPoint());
    }

    std::unique_ptr<SignalHistory> m_history;
};

void shootCurveEditor(ScreenshotWriter &writer)
{
    // Four keys from x = 0 to x = 1, alternating linear and cosine interpolation. The third key,
    // at (0.7, 0.4), is the one tapped below.
    const Curve curve({Key(0, 0.1, Interpolation_Linear()),
                       Key(0.35, 0.75, Interpolation_Cosine()),
                       Key(0.7, 0.4, Interpolation_Linear()),
                       Key(1, 0.9, Interpolation_Cosine())});
    PlotWindow window;
    auto *editor = new CurveEditor({QStringLiteral("Opacity"), QStringLiteral("Lows")},
                                   curve,
                                   false,
                                   Binding_EqLow(EqBindingOption::instant),
                                   window.column());
    window.show(editor);
    // The hover below reads from the samples, so the editor must hold all 100 before the scene
    // goes on.
    test::waitUntil([&] { return editor->samples().size() == 100; });
    window.tap(editor, {0.7, 0.4});
    // Index 2 is the third key, the one at (0.7, 0.4) that was just tapped.
    if (editor->selectedAnchor() != 2)
        throw std::runtime_error("the tapped key was not selected");
    // Halfway between the first two keys, on the line: where a new key would go.
    const Sample &onLine = editor->samples().at(17);
    // Hovering at the sample's own x and y keeps the pointer exactly on the drawn line.
    window.hover(editor, {onLine.x(), onLine.y()});
    if (!editor->newAnchor())
        throw std::runtime_error("no creation marker under the pointer");
    writer.save(window.window(), QStringLiteral("curve_editor"));
}

void shootFilterEditor(ScreenshotWriter &writer)
{
    PlotWindow window;
    // The QPointer is declared before the editor exists, so the change callback can capture it by
    // reference and reach the editor once it is built.
    QPointer<FilterEditor> editor;
    editor = new FilterEditor(
        CurveParameters_BandPass(0.3, 0.4, 0.7, 0.6, 0.1, 0.9),
        {QStringLiteral("Opacity"),
         QStringLiteral("Beat"),
         QStringList{QStringLiteral("0"), QStringLiteral("1/2"), QStringLiteral("1")}},
        Binding_Beat(),
        [&editor](const CurveParameters &parameters) { editor->setParameters(parameters); },
        window.column());
    window.show(editor);
    test::waitUntil([&] { return editor->samples().size() == 100; });
    // On the upper bar, away from the points: the one bar that shows.
    window.hover(editor, {0.5, 0.9});
    if (editor->hoveredBar() != 1)
        throw std::runtime_error("the upper bar is not under the pointer");
    writer.save(window.window(), QStringLiteral("filter_editor"));
}

void shootPreviewStrip(ScreenshotWriter &writer)
{
    auto *preview = new PreviewFixture({.effect = Effect::create()});
    AppMaterial window(preview, QColor::fromRgba(AppTheme::baseBackground));
    window.layout()->setContentsMargins(20, 20, 20, 20);
    window.resize(540, 60);
    window.show();
    test::waitUntil([&] { return preview->strip() != nullptr; });
    // Distinct image cache keys are collected, skipping null images. Five different keys mean the
    // strip has rendered new frames several times, not just a first one.
    QSet<qint64> frames;
    test::waitUntil([&] {
        if (!preview->strip()->image().isNull())
            frames.insert(preview->strip()->image().cacheKey());
        return frames.size() >= 5;
    });
    writer.save(&window, QStringLiteral("preview_strip"));
}

void shootCodeEditor(ScreenshotWriter &writer)
{
    CodeEditingController controller(
        QStringLiteral("// Pulses every light with the beat.\n"
                       "function render(time, lights) {\n"
                       "    const level = Math.sin(time * 2.0);\n"
                       "    for (let i = 0; i < lights.length; i++) {\n"
                       "        lights[i] = [level * 255, 0, 128];\n"
                       "        missing(i);\n"
                       "    }\n"
                       "    return lights;\n"
                       "}\n"
                       "\n"
                       "function helper(value) {\n"
                       "    return value * ;\n"
                       "}\n"));
    CodeErrorLines errors;
    CodeEditor editor(
        &controller, CodeTheme::dark(), {.codeErrorLines = &errors, .showIndicators = true});
    editor.resize(560, 320);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        throw std::runtime_error("the code editor was never exposed");
    // Highlighting must be idle first, so the shot shows coloured code.
    test::waitUntil([&] { return editor.highlighter()->isIdle(); });
    // The loop on line 4 folds over line 6's error: only the loop's own mark shows.
    errors.setErrors({{4, QStringLiteral("loop")},
                      {6, QStringLiteral("missing is not defined")},
                      {12, QStringLiteral("unexpected token")}});
    editor.textEdit()->toggleFold(3);
    // Processing events lets the fold and the new error marks lay out before the save.
    QCoreApplication::processEvents();
    writer.save(&editor, QStringLiteral("code_editor"));
}

} // namespace

void shootEditors(ScreenshotWriter &writer)
{
    // The bridge and a freshly reset engine are needed before any scene, since the plot windows
    // follow the engine's signal sequence.
    test::ensureBridge();
    test::EngineControls::get().reset();
    shootCurveEditor(writer);
    shootFilterEditor(writer);
    shootPreviewStrip(writer);
    shootCodeEditor(writer);
}
