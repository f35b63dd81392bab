#include "widgets/app_markdown.h"
#include "widgets/app_release_notes_dialog.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
        const auto start = Clock::now();
        view.setMarkdownText(text);
        view.repaint();
        state.counters["shown_ms"] = millisSince(start);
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

// One paragraph of `unit` repeated up to the most a view shows.
QString repeatedToTheLimit(const QString &unit)
{
    QString text;
    text.reserve(AppMarkdown::maxTextLength + unit.size());
    while (text.size() + unit.size() <= AppMarkdown::maxTextLength)
        text += unit;
    return text;
}

// Release notes of one paragraph of short inline spans, as the user meets them: building the
// view, its first paint, and a resize of the window with the paint that follows.
void markdownOneParagraphOfSpans(benchmark::State &state, const QString &unit)
{
    const QString text = repeatedToTheLimit(unit);
    for (auto _ : state) {
        auto start = Clock::now();
        AppMarkdown view(text, AppReleaseNotesDialog::markdownStyle());
        state.counters["build_ms"] = millisSince(start);
        view.resize(800, 600);
        start = Clock::now();
        view.show();
        view.repaint();
        state.counters["first_paint_ms"] = millisSince(start);
        start = Clock::now();
        view.resize(640, 600);
        view.repaint();
        state.counters["resize_ms"] = millisSince(start);
    }
}
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans, emphasisWithoutSpaces, QStringLiteral("*a*b"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans, codeWithoutSpaces, QStringLiteral("`a`b"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans, openersWithoutSpaces, QStringLiteral("*["))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans, lettersWithoutSpaces, QStringLiteral("ab"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Words with as many formats as a word keeps, with a space after each.
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans,
                  wordsAtTheBound,
                  QStringLiteral("*a*b").repeated(AppMarkdown::maxFormatsPerWord / 2) + u' ')
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(markdownOneParagraphOfSpans, emphasisWithSpaces, QStringLiteral("*a* b "))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
