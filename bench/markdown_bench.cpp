#include "widgets/app_markdown.h"
#include "widgets/app_release_notes_dialog.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// One paragraph of about `kilobytes` KB in which every other word is a bold run.
QString longParagraph(int kilobytes)
{
    const QString unit = QStringLiteral("a **b** ");
    QString text;
    text.reserve(kilobytes * 1024 + unit.size());
    while (text.size() < kilobytes * 1024)
        text += unit;
    return text;
}

// From the text to the view drawn with it: parsing, styling, and laying out what is visible.
void showLongParagraph(benchmark::State &state, const AppMarkdownStyle &style)
{
    const QString text = longParagraph(int(state.range(0)));
    for (auto _ : state) {
        AppMarkdown view(QString(), style);
        view.resize(800, 600);
        view.show();
        const auto start = std::chrono::steady_clock::now();
        view.setMarkdownText(text);
        view.repaint();
        state.counters["shown_ms"]
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    }
}

void markdownLongParagraphReleaseNotes(benchmark::State &state)
{
    showLongParagraph(state, AppReleaseNotesDialog::markdownStyle());
}
BENCHMARK(markdownLongParagraphReleaseNotes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(8)
    ->Arg(24)
    ->Arg(1024);

void markdownLongParagraphPages(benchmark::State &state)
{
    showLongParagraph(state, AppMarkdownStyle::standard());
}
BENCHMARK(markdownLongParagraphPages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(8)
    ->Arg(24)
    ->Arg(1024);

} // namespace
