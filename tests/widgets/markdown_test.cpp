#include "core/logging/logger.h"
#include "platform/platform_services.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "widgets/app_markdown.h"
#include "widgets/app_release_notes_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Rendered
{
    QString text;
    QStringList boldRuns;
    QStringList codeRuns;
};

bool isCustomBold(const QTextCharFormat &format)
{
    return format.fontWeight() == AppMarkdown::boldWeight
        && format.foreground().color() == QColor::fromRgba(AppMarkdown::boldColor);
}

Rendered render(const QString &markdown)
{
    AppMarkdown view(markdown);
    Rendered out;
    const QTextDocument *doc = view.document();
    out.text = doc->toPlainText();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (isCustomBold(fragment.charFormat()))
                out.boldRuns.append(fragment.text());
            if (fragment.charFormat().fontFixedPitch())
                out.codeRuns.append(fragment.text());
        }
    }
    return out;
}

class MarkdownTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }
};

TEST_F(MarkdownTest, CustomBoldRule)
{
    const struct
    {
        const char *name;
        QString markdown;
        QString text;
        QStringList boldRuns;
    } cases[] = {
        {"in a paragraph", "A **word** here", "A word here", {"word"}},
        {"two runs", "**a** and **b**", "a and b", {"a", "b"}},
        {"shortest run", "**a** b**", "a b**", {"a"}},
        {"inner markup shown as it is", "**a *b* `c` <i>**", "a *b* `c` <i>", {"a *b* `c` <i>"}},
        {"four asterisks give an empty run", "x****y", "xy", {}},
        {"in a heading", "# Title **x**", "Title x", {"x"}},
        {"in a list item", "- item **x**", "item x", {"x"}},
        {"in a code span", "`a **b** c` and **d**", "a **b** c and d", {"d"}},
        {"in a fenced code block", "```\n**x** \\* &amp;\n```", "**x** \\* &amp;", {}},
        {"in an indented code block", "    **x**", "**x**", {}},
        {"code span opening inside a run", "**a `b** c`", "a `b c`", {"a `b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered rendered = render(c.markdown);
        EXPECT_EQ(rendered.text, c.text);
        EXPECT_EQ(rendered.boldRuns, c.boldRuns);
    }
}

TEST_F(MarkdownTest, BoldSplitAcrossLinesIsNotTheCustomRule)
{
    const Rendered rendered = render("**open\nclose** end");
    EXPECT_TRUE(rendered.boldRuns.isEmpty());
    EXPECT_FALSE(rendered.text.contains(QChar(0xE000)));
    EXPECT_FALSE(rendered.text.contains(QChar(0xE001)));
}

TEST_F(MarkdownTest, CodeKeepsItsAsterisksAndUsesTheCodeFont)
{
    const Rendered rendered = render("`x **y**`");
    EXPECT_EQ(rendered.codeRuns, QStringList{"x **y**"});
}

TEST_F(MarkdownTest, RawHtmlIsShownAsText)
{
    const struct
    {
        const char *name;
        QString markdown;
        QString text;
    } cases[] = {
        {"inline", "a <b>bold</b> <img src=x onerror=y>", "a <b>bold</b> <img src=x onerror=y>"},
        {"block",
         "<div>\n<script>alert(1)</script>\n</div>",
         "<div> <script>alert(1)</script> </div>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.markdown).text, c.text);
    }
}

TEST_F(MarkdownTest, HeadingsTakeTheThemeStylesUpToLevelThree)
{
    AppMarkdownStyle style = AppMarkdownStyle::standard();
    style.h1->setPixelSize(31);
    style.h2->setPixelSize(27);
    style.h3->setPixelSize(23);
    style.paragraph.setPixelSize(13);
    AppMarkdown view("# a\n\n## b\n\n### c\n\n#### d\n\ne", style);
    QList<qreal> sizes;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        sizes.append(block.begin().fragment().charFormat().font().pixelSize());
    ASSERT_EQ(sizes.size(), 5);
    EXPECT_EQ(sizes[0], 31);
    EXPECT_EQ(sizes[1], 27);
    EXPECT_EQ(sizes[2], 23);
    EXPECT_NE(sizes[3], 23);
    EXPECT_EQ(sizes[4], 13);
}

// Styling a text can merge and split the document's pieces. A text shown after this one once
// sent the styling walk onto pieces that were gone, where it never ended.
TEST_F(MarkdownTest, ATextShownAfterAnotherIsStyledWhole)
{
    const QString before = QStringLiteral("```\n`` block\ns`js\nsecond()\n```\n| a |/b |\n"
                                          "> quote1. one\n\n<b>raw html</b> | table | x |\n"
                                          "|---|---|");
    const QString after = QStringLiteral("# Kelvora **Scenes** start faster\n```\n\n\n\n1. one\n"
                                         "2. [l|");
    for (const AppMarkdownStyle &style :
         {AppReleaseNotesDialog::markdownStyle(), AppMarkdownStyle::standard()}) {
        AppMarkdown view(before, style);
        view.setMarkdownText(after);
        const QTextBlock heading = view.document()->begin();
        ASSERT_TRUE(heading.text().startsWith(QStringLiteral("Kelvora")));
        for (auto it = heading.begin(); !it.atEnd(); ++it)
            EXPECT_FALSE(it.fragment().charFormat().fontFixedPitch());
        const QTextBlock code = heading.next();
        ASSERT_TRUE(code.isValid());
        for (auto it = code.begin(); !it.atEnd(); ++it)
            EXPECT_TRUE(it.fragment().charFormat().fontFixedPitch());
    }
}

// A paragraph long enough that styling it run by run in the shown document took seconds: every
// run still comes out in its place, in both looks, with the paragraph's font throughout.
TEST_F(MarkdownTest, ALongParagraphIsStyledWhole)
{
    constexpr int runs = 3000;
    QStringList markdown;
    QStringList text;
    QStringList bold;
    for (int i = 0; i < runs; ++i) {
        markdown << QStringLiteral("w%1 **b%1**").arg(i);
        text << QStringLiteral("w%1 b%1").arg(i);
        bold << QStringLiteral("b%1").arg(i);
    }
    markdown << QStringLiteral("`c **d**` end**");
    text << QStringLiteral("c **d** end**");

    AppMarkdownStyle pages = AppMarkdownStyle::standard();
    pages.paragraph.setPixelSize(13);
    AppMarkdownStyle notes = AppReleaseNotesDialog::markdownStyle();
    notes.paragraph.setPixelSize(13);
    const struct
    {
        const char *name;
        AppMarkdownStyle style;
        bool customBold;
    } cases[] = {{"pages", pages, true}, {"release notes", notes, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppMarkdown view(markdown.join(u' '), c.style);
        const QTextDocument *doc = view.document();
        ASSERT_EQ(doc->blockCount(), 1);
        EXPECT_EQ(doc->toPlainText(), text.join(u' '));

        QStringList strong;
        QStringList code;
        QList<int> sizes;
        for (auto it = doc->begin().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontFixedPitch()) {
                code << fragment.text();
                continue;
            }
            if (!sizes.contains(format.font().pixelSize()))
                sizes << format.font().pixelSize();
            if (c.customBold ? isCustomBold(format) : format.fontWeight() >= QFont::Bold)
                strong << fragment.text();
        }
        EXPECT_EQ(strong, bold);
        EXPECT_EQ(code, QStringList{QStringLiteral("c **d**")});
        EXPECT_EQ(sizes, QList<int>{13});
    }
}

// The formats of a block's text from `offset` on, one for each stretch in a format of its own.
QList<QTextCharFormat> formatsFrom(const QTextBlock &block, int offset)
{
    QList<QTextCharFormat> formats;
    int previous = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() - block.position() < offset
            || fragment.charFormatIndex() == previous)
            continue;
        formats.append(fragment.charFormat());
        previous = fragment.charFormatIndex();
    }
    return formats;
}

// One paragraph of one-character spans with nowhere to break a line froze the window for seconds
// while it was laid out. Such a word shows its first formats and the rest plain, like the words
// before it, and every character of it is still there.
TEST_F(MarkdownTest, AWordCrowdedWithFormatsShowsTheRestPlain)
{
    const QString before = QStringLiteral("plain ");
    const struct
    {
        const char *name;
        QString unit;
        QString shown;
        AppMarkdownStyle style;
    } cases[] = {
        {"emphasis", "*a*b", "ab", AppReleaseNotesDialog::markdownStyle()},
        {"code spans", "`a`b", "ab", AppReleaseNotesDialog::markdownStyle()},
        {"openers", "*[*[", "[[", AppReleaseNotesDialog::markdownStyle()},
        {"links", "[a](https://example.com)b", "ab", AppReleaseNotesDialog::markdownStyle()},
        {"custom bold", "**a**b", "ab", AppMarkdownStyle::standard()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString markdown = before;
        QString text = before;
        while (markdown.size() + c.unit.size() <= AppMarkdown::maxTextLength) {
            markdown += c.unit;
            text += c.shown;
        }
        AppMarkdown view(markdown, c.style);
        const QTextDocument *doc = view.document();
        ASSERT_EQ(doc->blockCount(), 1);
        EXPECT_EQ(doc->toPlainText().remove(AppMarkdown::wordBreak), text);

        const QTextBlock block = doc->begin();
        const QList<QTextCharFormat> word = formatsFrom(block, int(before.size()));
        EXPECT_GT(word.size(), 2) << "the word starts in its own formats";
        EXPECT_LE(word.size(), AppMarkdown::maxFormatsPerWord);
        EXPECT_EQ(word.last(), block.begin().fragment().charFormat());
    }
}

// Words that stay within the bound keep every format, however many of them a paragraph holds.
TEST_F(MarkdownTest, WordsWithinTheBoundKeepEveryFormat)
{
    constexpr int perWord = AppMarkdown::maxFormatsPerWord / 2;
    const QString word = QStringLiteral("*a*b").repeated(perWord);
    const struct
    {
        const char *name;
        QString markdown;
        int emphasised;
    } cases[] = {
        {"one word at the bound", word, perWord},
        {"many words at the bound", (word + u' ').repeated(500), 500 * perWord},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppMarkdown view(c.markdown, AppReleaseNotesDialog::markdownStyle());
        int emphasised = 0;
        for (auto it = view.document()->begin().begin(); !it.atEnd(); ++it)
            emphasised += it.fragment().charFormat().fontItalic() ? 1 : 0;
        EXPECT_EQ(emphasised, c.emphasised);
    }
}

// A text longer than the view takes is shown up to the limit, cut at a line end when one is near,
// and followed by an ellipsis; the cut is logged.
TEST_F(MarkdownTest, ATextBeyondTheLimitIsShownUpToItAndSaysSo)
{
    constexpr qsizetype limit = AppMarkdown::maxTextLength;
    // Paragraphs of eight characters with their blank line: exactly limit / 8 fit.
    QString paragraphs;
    for (int i = 0; paragraphs.size() < 2 * limit; ++i)
        paragraphs += QStringLiteral("p%1\n\n").arg(i, 5, 10, QLatin1Char('0'));
    const QString emoji = QStringLiteral("\U0001F600");
    const struct
    {
        const char *name;
        QString markdown;
        // The paragraphs shown from the text, and the last of them.
        int shown;
        QString lastShown;
        bool cut;
    } cases[] = {
        {"paragraphs",
         paragraphs,
         int(limit / 8),
         QStringLiteral("p%1").arg(limit / 8 - 1, 5, 10, QLatin1Char('0')),
         true},
        {"one endless line", QString(2 * limit, u'x'), 1, QString(limit, u'x'), true},
        {"a character of two halves at the limit",
         QString(limit - 1, u'y') + emoji + QString(limit, u'y'),
         1,
         QString(limit - 1, u'y'),
         true},
        {"a text at the limit", QString(limit, u'z'), 1, QString(limit, u'z'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList warnings;
        const auto logged = Logger::root().onRecord([&](const LogRecord &record) {
            if (record.level == Level::WARNING)
                warnings.append(record.message);
        });
        AppMarkdown view(c.markdown, AppReleaseNotesDialog::markdownStyle());
        const QTextDocument *doc = view.document();
        ASSERT_EQ(doc->blockCount(), c.shown + (c.cut ? 1 : 0));
        EXPECT_EQ(doc->findBlockByNumber(c.shown - 1).text().remove(AppMarkdown::wordBreak),
                  c.lastShown);
        if (c.cut) {
            EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("…"));
        }
        EXPECT_EQ(warnings.size(), c.cut ? 1 : 0);
    }
}

// The longest stretch of a block's text with no point where a line may break.
qsizetype longestWord(const QString &text)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end >= 0; end = breaks.toNextBoundary()) {
        longest = std::max(longest, end - start);
        start = end;
    }
    return longest;
}

// What a view holds of a text's shape, and whether it can all be read.
struct Shown
{
    QString text;
    qsizetype longestWord = 0;
    int listItems = 0;
    int images = 0;
    // Lines wider than the view, which cut their text off at its edge.
    int clippedLines = 0;
};

Shown shownAfterAResize(const QString &markdown)
{
    AppMarkdown view(markdown, AppReleaseNotesDialog::markdownStyle());
    view.resize(600, 400);
    test::render(&view);
    view.resize(450, 400);
    test::render(&view);
    const QTextDocument *doc = view.document();
    // Every line laid out, not only those on the screen.
    doc->documentLayout()->documentSize();
    Shown shown;
    shown.text = doc->toPlainText().remove(AppMarkdown::wordBreak);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        shown.longestWord = std::max(shown.longestWord, longestWord(block.text()));
        shown.listItems += block.textList() ? 1 : 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            shown.images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            shown.clippedLines
                += block.layout()->lineAt(i).naturalTextWidth() > doc->textWidth() ? 1 : 0;
    }
    return shown;
}

// Release notes of 64 KB of one shape (a word whose letters change script, list items, images)
// froze the window for seconds, and a word of a few thousand such letters came out, after a
// resize, as one line far wider than the view. Every shape is shown within bounds, each of its
// characters there to be scrolled to.
TEST_F(MarkdownTest, EveryShapeIsShownWithinBoundsAndWhole)
{
    // A word of a few thousand letters that change script at every character.
    const auto word = [](const QString &pair) {
        return QStringLiteral("before %1 after").arg(pair.repeated(2000));
    };
    constexpr int items = AppMarkdown::maxListItems;
    constexpr int allItems = AppMarkdown::maxTextLength / 4;
    const struct
    {
        const char *name;
        QString markdown;
        QString text;
        int listItems;
    } cases[] = {
        {"latin and greek", word("aα"), word("aα"), 0},
        {"latin and hebrew", word("aא"), word("aא"), 0},
        {"latin and arabic", word("aب"), word("aب"), 0},
        {"cyrillic and greek", word("бα"), word("бα"), 0},
        {"list items",
         QString("- a\n").repeated(allItems),
         QString("a\n").repeated(items) + QString("- a\n").repeated(allItems - items),
         items},
        {"images", QString("![a](x)b").repeated(100), QString("ab").repeated(100), 0},
        {"an image without text", "![](x)b", "b", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = shownAfterAResize(c.markdown);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_LE(shown.longestWord, AppMarkdown::maxWordLength);
        EXPECT_EQ(shown.listItems, c.listItems);
        EXPECT_EQ(shown.images, 0);
        EXPECT_EQ(shown.clippedLines, 0);
    }
}

// What a copy out of a view put on the clipboard.
struct Copied
{
    QString text;
    QString html;
    QString markdown;
    // Whether the formats offered name Markdown, once every form was taken.
    bool markdownOffered = false;
};

Copied contentsOf(const QMimeData *data)
{
    if (!data)
        return {};
    Copied copied{data->text(), data->html(), QString::fromUtf8(data->data("text/markdown"))};
    copied.markdownOffered = data->hasFormat("text/markdown");
    return copied;
}

Copied clipboardContents()
{
    return contentsOf(QApplication::clipboard()->mimeData());
}

// Selects the view's text from the end of `before` to the start of `after`, in its own order.
void selectBetween(AppMarkdown &view, const QString &before, const QString &after)
{
    const QString shown = view.document()->toPlainText();
    const qsizetype start = shown.indexOf(before) + before.size();
    QTextCursor cursor(view.document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(shown.indexOf(after, start)), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

Copied copyThroughTheKeys(AppMarkdown &view)
{
    QApplication::clipboard()->clear();
    QTest::keySequence(&view, QKeySequence::Copy);
    return clipboardContents();
}

Copied copyThroughTheMenu(AppMarkdown &view)
{
    QApplication::clipboard()->clear();
    const std::unique_ptr<QMenu> menu(view.createStandardContextMenu());
    QAction *copy = menu->findChild<QAction *>(QStringLiteral("edit-copy"));
    if (!copy)
        throw std::runtime_error("the menu has no Copy");
    copy->trigger();
    return clipboardContents();
}

// Offscreen, a drag ends as soon as it starts, and stays behind in the view with what it carried.
Copied dragOut(AppMarkdown &view)
{
    QTextCursor inside = view.textCursor();
    inside.setPosition(inside.selectionStart() + 1);
    const QPoint press = view.cursorRect(inside).center();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, press);
    const QPoint away = press + QPoint(QApplication::startDragDistance() + 10, 0);
    QMouseEvent move(QEvent::MouseMove,
                     away,
                     view.viewport()->mapToGlobal(away),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, away);
    const QList<QDrag *> drags = view.findChildren<QDrag *>();
    if (drags.isEmpty())
        throw std::runtime_error("no drag started");
    return contentsOf(drags.last()->mimeData());
}

// A checksum or an address copied or dragged out of the notes must match the one they show: the
// breaks that let a long word end a line only shape the layout. A break the notes carry
// themselves is part of their text. The Markdown form, where it is given, holds every long word
// as the text does.
TEST_F(MarkdownTest, WhatIsCopiedIsTheTextWithoutTheBreaksTheViewAdded)
{
    QString checksum;
    for (int i = 0; i < 300; ++i)
        checksum += QChar("0123456789abcdef"[(i * 7) % 16]);
    const QString address = QStringLiteral("https://example.com/releases/") + checksum
        + QStringLiteral("/kelvora.tar.gz");
    const QString ownBreak
        = QStringLiteral("zero") + AppMarkdown::wordBreak + QStringLiteral("width");
    const QStringList paragraphs = {QStringLiteral("Release notes"),
                                    QStringLiteral("Checksum ") + checksum,
                                    QStringLiteral("Download from ") + address,
                                    ownBreak};
    const QString everyBlock
        = QStringList{QStringLiteral("# Heading ") + checksum,
                      QStringLiteral("- item ") + checksum,
                      QStringLiteral("- item two\n"),
                      QStringLiteral("> quote ") + address + u'\n',
                      QStringLiteral("| a | b |"),
                      QStringLiteral("|---|---|"),
                      QStringLiteral("| ") + checksum + QStringLiteral(" | c |\n"),
                      QStringLiteral("```\n") + checksum + QStringLiteral("\n```\n"),
                      QStringLiteral("---\n"),
                      QStringLiteral("1. ordered ") + address}
              .join(u'\n');
    const struct
    {
        const char *name;
        QString markdown;
        // The stretch selected, between these two texts; everything when both are empty.
        QString before;
        QString after;
        QString copied;
        // Qt writes this selection's Markdown with every word whole: it is given.
        bool withMarkdown;
    } cases[] = {
        {"a long word",
         QStringLiteral("Checksum ") + checksum + QStringLiteral(" verified"),
         QStringLiteral("Checksum "),
         QStringLiteral(" verified"),
         checksum,
         true},
        // Qt's Markdown writer breaks a long word that follows another one.
        {"a long word after another", QStringLiteral("Checksum ") + checksum, {}, {}, {}, false},
        {"a long address",
         QStringLiteral("See <") + address + QStringLiteral("> for the archive"),
         QStringLiteral("See "),
         QStringLiteral(" for the archive"),
         address,
         true},
        {"everything",
         paragraphs.join(QStringLiteral("\n\n")),
         {},
         {},
         paragraphs.join(u'\n'),
         false},
        // A selection that starts inside a list item, at any depth, makes a fragment that Qt
        // opens with an empty block.
        {"a long word in a bulleted list item",
         QStringLiteral("Intro\n\n- see ") + checksum + QStringLiteral(" now\n- two\n\nafter"),
         QStringLiteral("see ") + checksum.left(5),
         QStringLiteral(" now"),
         checksum.mid(5),
         true},
        {"a long word in a numbered list item",
         QStringLiteral("Intro\n\n1. see ") + checksum + QStringLiteral(" now\n2. two\n\nafter"),
         QStringLiteral("see ") + checksum.left(5),
         QStringLiteral(" now"),
         checksum.mid(5),
         true},
        {"a long word in a nested list item",
         QStringLiteral("Intro\n\n- one\n  - see ") + checksum
             + QStringLiteral(" now\n  - more\n- two\n\nafter"),
         QStringLiteral("see ") + checksum.left(5),
         QStringLiteral("after"),
         checksum.mid(5) + QStringLiteral(" now\nmore\ntwo\n"),
         true},
        // Copied as the view shows it, less the breaks.
        {"every kind of block", everyBlock, {}, {}, {}, false},
    };
    const struct
    {
        const char *name;
        std::function<Copied(AppMarkdown &)> copy;
    } ways[] = {{"keys", copyThroughTheKeys}, {"menu", copyThroughTheMenu}, {"mouse", dragOut}};
    for (const auto &c : cases) {
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(c.name) + " taken out with the " + way.name);
            AppMarkdown view(c.markdown, AppReleaseNotesDialog::markdownStyle());
            view.resize(300, 400);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            ASSERT_TRUE(view.document()->toPlainText().contains(AppMarkdown::wordBreak))
                << "the view breaks the long word";
            if (c.before.isEmpty())
                QTest::keySequence(&view, QKeySequence::SelectAll);
            else
                selectBetween(view, c.before, c.after);
            const Copied copied = way.copy(view);

            const QString expected = c.copied.isEmpty()
                ? view.document()->toPlainText().remove(AppMarkdown::wordBreak)
                : c.copied;
            EXPECT_EQ(copied.text, expected);
            const qsizetype breaks = expected.count(AppMarkdown::wordBreak);
            // As much of the checksum as the case selects: all of it, or all but its start.
            const QString word = expected.contains(checksum) ? checksum : checksum.mid(5);
            EXPECT_TRUE(copied.html.contains(word)) << copied.html.toStdString();
            EXPECT_EQ(copied.html.count(AppMarkdown::wordBreak), breaks);
            if (c.withMarkdown)
                EXPECT_FALSE(copied.markdown.isEmpty());
            EXPECT_EQ(copied.markdownOffered, !copied.markdown.isEmpty());
            if (!copied.markdown.isEmpty()) {
                for (const QString &longWord : {word, address}) {
                    EXPECT_EQ(copied.markdown.count(longWord), copied.text.count(longWord))
                        << copied.markdown.toStdString();
                }
                EXPECT_EQ(copied.markdown.count(AppMarkdown::wordBreak), breaks);
            }
            // Nothing comes before the first character selected, in the rich form either.
            QTextDocument fromHtml;
            fromHtml.setHtml(copied.html);
            EXPECT_EQ(fromHtml.firstBlock().text().toStdString(),
                      expected.section(u'\n', 0, 0).toStdString());
        }
    }
}

// Dragging across the cells of a table selects cells, which a copy takes apart from the table.
TEST_F(MarkdownTest, CellsCopiedApartFromTheirTableGoWithoutTheBreaks)
{
    const QString word = QString(300, u'x');
    AppMarkdown view(QStringLiteral("| a | b |\n|---|---|\n| ") + word + QStringLiteral(" | c |"),
                     AppReleaseNotesDialog::markdownStyle());
    view.resize(300, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable *table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    cursor.setPosition(table->cellAt(0, 1).firstPosition());
    cursor.setPosition(table->cellAt(1, 0).lastPosition(), QTextCursor::KeepAnchor);
    ASSERT_TRUE(cursor.hasComplexSelection());
    view.setTextCursor(cursor);
    const QString copied = copyThroughTheKeys(view).text;
    EXPECT_TRUE(copied.contains(word)) << copied.toStdString();
    EXPECT_FALSE(copied.contains(AppMarkdown::wordBreak));
}

// What a view made of a text's blocks.
struct Blocks
{
    int listItems = 0;
    int headings = 0;
    QString text;
};

Blocks blocksOf(const QString &markdown)
{
    AppMarkdown view(markdown, AppReleaseNotesDialog::markdownStyle());
    Blocks blocks;
    blocks.text = view.document()->toPlainText();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        blocks.listItems += block.textList() ? 1 : 0;
        blocks.headings += block.blockFormat().headingLevel() > 0 ? 1 : 0;
    }
    return blocks;
}

// A changelog of every release holds thousands of items in short lists, which Qt reads quickly:
// the bound on a list's items holds for each list apart. A list beyond it is shown up to it, and
// the text from there on as plain text.
TEST_F(MarkdownTest, ListsAreBoundOneByOne)
{
    constexpr int bound = AppMarkdown::maxListItems;
    // Releases from 1.20.0 down, their lists ended by a blank line, by a heading, or by a line of
    // thanks after a blank line.
    QString changelog;
    for (int release = 20; release >= 0; --release) {
        changelog += QStringLiteral("## 1.%1.0\n").arg(release);
        if (release % 2 == 0)
            changelog += u'\n';
        for (int item = 0; item < 103; ++item)
            changelog += QStringLiteral("- change %1\n").arg(item);
        if (release % 3 == 0)
            changelog += QStringLiteral("\nThanks to everyone who reported a problem.\n\n");
    }
    const auto list = [](int items, const QString &item = QStringLiteral("- a\n")) {
        return item.repeated(items);
    };
    const struct
    {
        const char *name;
        QString markdown;
        int listItems;
        int headings;
        // Lines shown as they are written, from the first item beyond the bound on.
        int rawLines;
    } cases[] = {
        {"a changelog of 21 releases", changelog, 21 * 103, 21, 0},
        {"a long list after short ones",
         list(300) + QStringLiteral("\n## next\n\n") + list(300) + QStringLiteral("\ntext\n\n")
             + list(bound + 5),
         600 + bound,
         1,
         5},
        {"items joined by lines that continue them", list(bound + 5, "- a\nb\n"), bound, 0, 10},
        {"items in a quote", list(bound + 5, "> - a\n"), bound, 0, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Blocks blocks = blocksOf(c.markdown);
        EXPECT_EQ(blocks.listItems, c.listItems);
        EXPECT_EQ(blocks.headings, c.headings);
        EXPECT_EQ(blocks.text.count(QRegularExpression(QStringLiteral("(^|\n)(- |> |b\n|b$)"))),
                  c.rawLines);
        EXPECT_FALSE(blocks.text.contains(QStringLiteral("## "))) << "every heading is one";
    }
}

// A new text takes the place of the old one whole: the old document goes with it.
TEST_F(MarkdownTest, ANewTextLeavesNoDocumentBehind)
{
    AppMarkdown view(QStringLiteral("first"));
    view.setMarkdownText(QStringLiteral("second"));
    view.setMarkdownText(QStringLiteral("third"));
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("third"));
    EXPECT_EQ(view.findChildren<QTextDocument *>().size(), 1);
}

// The rows of column `x` whose pixel is `color`.
QList<int> rowsOf(const QImage &image, int x, QColor color)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == color)
            rows.append(y);
    }
    return rows;
}

// Rules and code panels are painted from the style: the sizes each configuration gives, seen in
// test colours.
TEST_F(MarkdownTest, RulesAndCodePanelsTakeTheStylesSizes)
{
    const QColor ruleColor(255, 0, 0);
    const QColor panelColor(0, 255, 0);
    const struct
    {
        const char *name;
        AppMarkdownStyle style;
        int ruleHeight;
        int radius;
    } cases[] = {
        {"pages", AppMarkdownStyle::standard(), 1, 4},
        {"release notes", AppReleaseNotesDialog::markdownStyle(), 2, 2},
        {"square panel",
         [] {
             AppMarkdownStyle style = AppMarkdownStyle::dark();
             style.codeRadius = 0;
             return style;
         }(),
         1,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppMarkdownStyle style = c.style;
        style.rule.color = ruleColor;
        style.codeBackground = panelColor;
        AppMarkdown view("above\n\n---\n\nbelow\n\n```\nx\n```\n\nafter", style);
        view.resize(300, 300);
        const QImage image = test::render(&view);

        const int middle = image.width() / 2;
        const QList<int> rule = rowsOf(image, middle, ruleColor);
        ASSERT_EQ(rule.size(), c.ruleHeight);
        EXPECT_EQ(rule.last() - rule.first(), c.ruleHeight - 1) << "one unbroken line";

        // The panel's edges, found from the column in the middle, where no text is.
        const QList<int> panel = rowsOf(image, middle, panelColor);
        ASSERT_FALSE(panel.isEmpty());
        EXPECT_GT(panel.first(), rule.last());
        int left = 0;
        while (left < middle && image.pixelColor(left, panel[panel.size() / 2]) != panelColor)
            ++left;
        const int top = panel.first();
        // The top edge is straight from where the corner's arc ends.
        EXPECT_EQ(image.pixelColor(left + c.radius, top), panelColor);
        if (c.radius > 0) {
            EXPECT_NE(image.pixelColor(left + c.radius - 1, top), panelColor);
        }
    }
}

class RecordingOpener final : public UrlOpener
{
public:
    explicit RecordingOpener(QList<QUrl> *opened)
        : m_opened(opened)
    {}
    bool openUrl(const QUrl &url) override
    {
        m_opened->append(url);
        return true;
    }

private:
    QList<QUrl> *m_opened;
};

TEST_F(MarkdownTest, OnlyWebLinksOpen)
{
    QList<QUrl> opened;
    auto previous = PlatformServices::setUrlOpener(std::make_unique<RecordingOpener>(&opened));
    AppMarkdown view("[a](https://example.com) [b](file:///etc/passwd)");
    const QUrl links[] = {QUrl("https://example.com"),
                          QUrl("http://example.com/x"),
                          QUrl("file:///etc/passwd"),
                          QUrl("javascript:alert(1)"),
                          QUrl("relative/path")};
    for (const QUrl &url : links)
        emit view.anchorClicked(url);
    PlatformServices::setUrlOpener(std::move(previous));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://example.com"), QUrl("http://example.com/x")}));
}

TEST_F(MarkdownTest, LocalImagesAreNotLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("secret.png");
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    const QUrl url = QUrl::fromLocalFile(path);
    AppMarkdown view(QStringLiteral("![x](%1)").arg(url.toString()));
    view.resize(200, 200);
    const QImage shown = test::render(&view);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    }
}

} // namespace
