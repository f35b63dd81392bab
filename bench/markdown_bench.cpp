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

// `unit` repeated up to `length` characters.
QString repeatedTo(const QString &unit, qsizetype length)
{
    QString text;
    text.reserve(length + unit.size());
    while (text.size() + unit.size() <= length)
        text += unit;
    return text;
}

// Release notes as the user meets them: building the view, its first paint, and a resize of the
// window with the paint that follows.
void markdownReleaseNotes(benchmark::State &state, const QString &text)
{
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

// Release notes of `unit` repeated up to `length` characters: shapes that once froze the window,
// and ordinary ones.
const bool releaseNotesRegistered = [] {
    constexpr qsizetype shown = AppMarkdown::maxTextLength;
    const struct
    {
        const char *name;
        QString unit;
        qsizetype length;
    } shapes[] = {
        // One paragraph of short inline spans.
        {"emphasisWithoutSpaces", QStringLiteral("*a*b"), shown},
        {"codeWithoutSpaces", QStringLiteral("`a`b"), shown},
        {"openersWithoutSpaces", QStringLiteral("*["), shown},
        {"lettersWithoutSpaces", QStringLiteral("ab"), shown},
        // Words with as many formats as a word keeps, with a space after each.
        {"wordsAtTheBound",
         QStringLiteral("*a*b").repeated(AppMarkdown::maxFormatsPerWord / 2) + u' ',
         shown},
        {"emphasisWithSpaces", QStringLiteral("*a* b "), shown},
        // One word whose letters change script at every character.
        {"latinGreek", QStringLiteral("aα"), shown},
        {"latinHebrew", QStringLiteral("aא"), shown},
        {"latinArabic", QStringLiteral("aب"), shown},
        {"cyrillicGreek", QStringLiteral("бα"), shown},
        // One list of as many items as fit.
        {"listItems", QStringLiteral("- a\n"), shown},
        // Lists of as many items as a list shows, one after another, as many as fit.
        {"listsAtTheBound",
         QStringLiteral("- a\n").repeated(AppMarkdown::maxListItems) + QStringLiteral("\nx\n\n"),
         shown},
        // A changelog of every release: 21 headings, each over a list of 103 items.
        {"changelog",
         QStringLiteral("## 1.0.0\n\n") + QStringLiteral("- a change\n").repeated(103) + u'\n',
         21 * (10 + 103 * 11 + 1)},
        // One paragraph of images, none of which is loaded.
        {"images", QStringLiteral("![a](x)b"), shown},
        // Texts of a megabyte, of which the view shows the start.
        {"latinGreek1MB", QStringLiteral("aα"), 1024 * 1024},
        {"listItems1MB", QStringLiteral("- a\n"), 1024 * 1024},
    };
    for (const auto &shape : shapes) {
        benchmark::RegisterBenchmark((std::string("markdownReleaseNotes/") + shape.name).c_str(),
                                     markdownReleaseNotes,
                                     repeatedTo(shape.unit, shape.length))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
