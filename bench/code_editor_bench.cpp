#include "support/await.h"
#include "time_each_call.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A JavaScript effect source of `lines` lines: functions with comments, strings and maths.
QString source(int lines)
{
    QStringList text;
    for (int i = 0; text.size() < lines; ++i) {
        text << QStringLiteral("// Layer %1: a wave that moves with the beat").arg(i)
             << QStringLiteral("function wave%1(light, time) {").arg(i)
             << QStringLiteral("    const phase = Math.sin(time * 0.%1 + light.index / 8);")
                    .arg(i % 10)
             << QStringLiteral("    let name = \"wave-%1\";").arg(i)
             << QStringLiteral("    return [255 * phase, 128, 64 + %1];").arg(i % 100)
             << QStringLiteral("}");
    }
    return text.mid(0, lines).join(QLatin1Char('\n'));
}

CodeEditor *shownEditor(CodeEditingController &controller)
{
    auto *editor = new CodeEditor(&controller, CodeTheme::dark(), {.showIndicators = true});
    editor->resize(800, 600);
    editor->show();
    return editor;
}

// A key typed in the middle of a 5,000-line source, from the key event to the repainted editor;
// the highlighting of the whole text goes on in the background.
void codeEditorKeystroke5000Lines(benchmark::State &state)
{
    CodeEditingController controller(source(5000));
    CodeEditor *editor = shownEditor(controller);
    test::waitUntil([&] { return editor->highlighter()->isIdle(); });
    CodeTextEdit *edit = editor->textEdit();
    QTextCursor cursor(controller.findBlockByNumber(2500));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    edit->setFocus();
    edit->centerCursor();
    QCoreApplication::processEvents();

    bench::timeEachCall(
        state,
        [&] {
            QTest::keyClick(edit, Qt::Key_A);
            edit->viewport()->repaint();
        },
        [] { QCoreApplication::processEvents(); });
    delete editor;
}
BENCHMARK(codeEditorKeystroke5000Lines)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Opening a 1 MB source: the time until the editor shows it, and the time until the background
// highlighting has reached every line.
void codeEditorOpen1MB(benchmark::State &state)
{
    const QString text = source(40000).left(1 << 20);
    for (auto _ : state) {
        CodeEditingController controller;
        CodeEditor *editor = shownEditor(controller);
        test::waitUntil([&] { return editor->highlighter()->isIdle(); });
        const auto start = Clock::now();
        controller.setPlainText(text);
        editor->repaint();
        state.counters["shown_ms"] = microsSince(start) / 1000;
        test::waitUntil([&] { return editor->highlighter()->isIdle(); });
        state.counters["highlighted_ms"] = microsSince(start) / 1000;
        state.counters["language_is_javascript"]
            = editor->highlighter()->language() == QStringLiteral("javascript");
        delete editor;
    }
}
BENCHMARK(codeEditorOpen1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
