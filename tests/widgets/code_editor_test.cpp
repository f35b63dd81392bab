/*
 * Tests CodeEditor working over a CodeEditingController. It covers delayed change reports,
 * delivery of a pending change when the editor is destroyed, and no delivery to receivers already
 * gone. It also checks gutter error marks on wrapped and folded rows, read-only panes, language
 * detection and background highlighting. The fixture builds a shown source editor bound to its own
 * controller, error lines and report collector. Helpers read the error column's pixels and the
 * highlight formats laid on a block.
 */
#include "support/await.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_gutter.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/code_editor/error_indicator.h"
#include "widgets/code_editor/language_detection.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const QString wgslSample
    = QStringLiteral("@fragment\n"
                     "fn main(@location(0) uv: vec2<f32>) -> @location(0) vec4<f32> {\n"
                     "    var color: vec3<f32> = vec3<f32>(uv, 0.5);\n"
                     "    let t = sin(1.0);\n"
                     "    return vec4<f32>(color * t, 1.0);\n"
                     "}\n");

const QString glslSample = QStringLiteral("#version 330\n"
                                          "uniform float time;\n"
                                          "out vec4 fragColor;\n"
                                          "void main() {\n"
                                          "    vec3 c = vec3(sin(time));\n"
                                          "    fragColor = vec4(c, 1.0);\n"
                                          "}\n");

const QString javascriptSample = QStringLiteral("function render(time) {\n"
                                                "    const x = Math.sin(time);\n"
                                                "    let values = [1, 2];\n"
                                                "    return values.map((v) => v * x);\n"
                                                "}\n");

// Every text an editor reports.
struct TextReports : QObject
{
    QStringList texts;
};

// A page that owns its code editor as a child widget: by the time the child goes, the page's
// own part is already destroyed, and nothing may call into it.
class EditorOwner final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorOwner(CodeEditingController *controller)
        : editor(new CodeEditor(controller, CodeTheme::dark(), {}, this))
    {
        // The callback dereferences `calls`, so it must be set before any change is delivered.
        editor->setOnChanged(this, [this](const QString &) { ++*calls; });
    }
    // `calls` is cleared before QWidget's destructor deletes the child editor. The test therefore
    // passes only if no call arrives after the owner's own destructor has run.
    ~EditorOwner() override { calls = nullptr; }

    CodeEditor *editor;
    int *calls = nullptr;
};

class CodeEditorTest : public ::testing::Test
{
protected:
    std::unique_ptr<CodeEditor> sourceEditor(const QString &text)
    {
        // Each call replaces the fixture's controller, so an editor made by an earlier call must
        // already be destroyed.
        controller = std::make_unique<CodeEditingController>(text);
        auto editor = std::make_unique<CodeEditor>(
            controller.get(),
            CodeTheme::dark(),
            CodeEditor::Options{.codeErrorLines = &errors, .showIndicators = true});
        editor->setOnChanged(&reports, [this](const QString &t) { reports.texts.append(t); });
        editor->resize(500, 300);
        editor->show();
        // Waiting for exposure gives the rows their geometry before tests read them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    static void waitIdle(CodeEditor &editor)
    {
        test::waitUntil([&] { return editor.highlighter()->isIdle(); });
    }

    // Whether the error column is red at the middle of a row.
    static bool marked(CodeEditor &editor, const CodeTextEdit::Row &row)
    {
        ErrorIndicator *column = editor.gutter()->errorIndicator();
        const QImage image = column->grab().toImage();
        // x 2 lies inside the five-pixel error column; the row's vertical middle avoids the insets
        // at its edges.
        return image.pixelColor(2, row.top + row.height / 2) == QColor(Qt::red);
    }

    // The colour the highlighting gives a line's text at a column, by name, or "none".
    std::string colourAt(int blockNumber, int column) const
    {
        const QTextBlock block = controller->findBlockByNumber(blockNumber);
        // The first format range covering the column decides; a column no range covers gives
        // "none".
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color().name().toStdString();
        }
        return "none";
    }

    static CodeTextEdit::Row rowOf(CodeEditor &editor, int blockNumber)
    {
        for (const CodeTextEdit::Row &row : editor.textEdit()->visibleRows()) {
            if (row.blockNumber == blockNumber)
                return row;
        }
        // A folded or scrolled-out line has no visible row, and asking for it fails the test.
        throw std::runtime_error("no visible row for the line");
    }

    std::unique_ptr<CodeEditingController> controller;
    CodeErrorLines errors;
    TextReports reports;
};

TEST_F(CodeEditorTest, ABurstOfKeysIsReportedOnceAfterTheQuietTime)
{
    auto editor = sourceEditor(QStringLiteral("a\nb"));
    // The initial text may itself be reported; waiting and clearing leaves only the typed changes.
    test::waitUntil([&] { return !editor->hasPendingChange(); });
    reports.texts.clear();

    editor->textEdit()->setFocus();
    editor->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->textEdit(), QStringLiteral("xyz"));
    // Still pending right after the keys, before the quiet time runs out.
    ASSERT_TRUE(editor->hasPendingChange());
    test::waitUntil([&] { return !editor->hasPendingChange(); });
    // Three keys arriving within the quiet time give a single report.
    EXPECT_EQ(reports.texts, QStringList{QStringLiteral("a\nbxyz")});

    // After a pause longer than the quiet time, the next key is a second burst.
    QTest::keyClick(editor->textEdit(), Qt::Key_Return);
    QTest::keyClicks(editor->textEdit(), QStringLiteral("c"));
    test::waitUntil([&] { return reports.texts.size() == 2; });
    // Return and "c" form one burst, which gives the second report.
    EXPECT_EQ(reports.texts.last(), QStringLiteral("a\nbxyz\nc")) << "lines joined by line feeds";

    // A cursor move alone reports the unchanged text.
    editor->textEdit()->moveCursor(QTextCursor::Start);
    test::waitUntil([&] { return reports.texts.size() == 3; });
    EXPECT_EQ(reports.texts.last(), QStringLiteral("a\nbxyz\nc"));
}

TEST_F(CodeEditorTest, APendingChangeIsDeliveredAtOnceWhenTheEditorGoes)
{
    auto editor = sourceEditor(QStringLiteral("let a = 1;"));
    test::waitUntil([&] { return !editor->hasPendingChange(); });
    reports.texts.clear();
    editor->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->textEdit(), QStringLiteral("2"));
    // Destroying the editor delivers the pending "2" at once, without waiting for the quiet time.
    editor.reset();
    EXPECT_EQ(reports.texts, QStringList{QStringLiteral("let a = 1;2")});

    // A caller that has gone gets nothing, neither at disposal nor later.
    auto gone = std::make_unique<QObject>();
    int late = 0;
    auto second = sourceEditor(QStringLiteral("x"));
    second->setOnChanged(gone.get(), [&](const QString &) { ++late; });
    QTest::keyClicks(second->textEdit(), QStringLiteral("y"));
    // The receiver goes before the editor, so the delivery at disposal finds no one to call.
    gone.reset();
    second.reset();
    EXPECT_EQ(late, 0);
}

TEST_F(CodeEditorTest, ACallerBeingDestroyedIsNotCalledByTheEditorItOwns)
{
    CodeEditingController text(QStringLiteral("x"));
    auto owner = std::make_unique<EditorOwner>(&text);
    // Changing the controller's text makes a pending change without any typing.
    text.setPlainText(QStringLiteral("y"));
    ASSERT_TRUE(owner->editor->hasPendingChange());
    int calls = 0;
    owner->calls = &calls;
    // ~EditorOwner runs first, then QWidget's destructor deletes the child editor along with its
    // pending change.
    owner.reset();
    EXPECT_EQ(calls, 0);
}

TEST_F(CodeEditorTest, ErrorMarksFollowTheMapWrappedRowsAndFolds)
{
    auto editor = sourceEditor(QStringLiteral("fn a() {\n    b();\n    c();\n}\nd();"));
    errors.setErrors({{1, QStringLiteral("one")}, {3, QStringLiteral("three")}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked(*editor, rowOf(*editor, 0)));
    EXPECT_FALSE(marked(*editor, rowOf(*editor, 1)));
    EXPECT_TRUE(marked(*editor, rowOf(*editor, 2)));
    // Clearing the errors removes the marks without another event-loop pass.
    errors.setErrors({});
    EXPECT_FALSE(marked(*editor, rowOf(*editor, 0)));
    EXPECT_FALSE(marked(*editor, rowOf(*editor, 2)));

    // Folding the block hides lines 2 and 3: the mark of line 3 goes, that of line 1 stays.
    errors.setErrors({{1, QStringLiteral("one")}, {3, QStringLiteral("three")}});
    // Folding block 0 hides blocks 1 and 2, leaving rows 0, 3 and 4.
    editor->textEdit()->toggleFold(0);
    QCoreApplication::processEvents();
    QList<int> shown;
    for (const CodeTextEdit::Row &row : editor->textEdit()->visibleRows())
        shown.append(row.blockNumber);
    EXPECT_EQ(shown, (QList<int>{0, 3, 4}));
    EXPECT_TRUE(marked(*editor, rowOf(*editor, 0)));
    errors.setErrors({{3, QStringLiteral("three")}});
    for (const CodeTextEdit::Row &row : editor->textEdit()->visibleRows())
        EXPECT_FALSE(marked(*editor, row)) << "line " << row.blockNumber + 1;
    editor->textEdit()->toggleFold(0);
    // Unfolding shows block 2 again, with its mark.
    EXPECT_TRUE(marked(*editor, rowOf(*editor, 2)));
}

TEST_F(CodeEditorTest, AWrappedLineGetsOneMarkOverItsVisualLinesLessTheInsets)
{
    auto editor
        = sourceEditor(QStringLiteral("short\n") + QString(60, QLatin1Char('w'))
                       + QStringLiteral(" ") + QString(60, QLatin1Char('w')) + QStringLiteral(" ")
                       + QString(60, QLatin1Char('w')) + QStringLiteral("\nend"));
    // The width makes the 182-character line (three runs of 60 separated by spaces) wrap into
    // three visual lines, as asserted next.
    editor->resize(editor->gutter()->width() + 80 * 8 + 40, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(controller->findBlockByNumber(1).layout()->lineCount(), 3)
        << "the line wraps over three visual lines";
    const CodeTextEdit::Row wrapped = rowOf(*editor, 1);
    const double lineHeight = 1.4 * CodeEditor::fontPixelSize;
    EXPECT_NEAR(rowOf(*editor, 0).height, lineHeight, 1) << "lines are 1.4 times the font's size";
    // The wrapped row spans its three visual lines, with a little more tolerance for the sum.
    EXPECT_NEAR(wrapped.height, 3 * lineHeight, 2);

    errors.setErrors({{2, QStringLiteral("long")}});
    const QImage column = editor->gutter()->errorIndicator()->grab().toImage();
    int first = -1;
    int last = -1;
    for (int y = 0; y < column.height(); ++y) {
        if (column.pixelColor(2, y) == QColor(Qt::red)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    EXPECT_EQ(first, wrapped.top + ErrorIndicator::markTopInset);
    EXPECT_EQ(last, wrapped.top + wrapped.height - ErrorIndicator::markBottomInset - 1);
    EXPECT_EQ(column.width(), 5);
}

TEST_F(CodeEditorTest, ReadOnlyPanesHaveNoGutterScrollSidewaysAndReportNothing)
{
    CodeEditingController text(QString(400, QLatin1Char('x')));
    CodeEditor pane(&text, CodeTheme::dark(), {.readOnly = true, .wordWrap = false});
    pane.resize(300, 200);
    pane.show();
    EXPECT_EQ(pane.gutter(), nullptr);
    // Without a gutter the text starts at the left edge.
    EXPECT_EQ(pane.textEdit()->viewport()->x(), 0);
    EXPECT_EQ(pane.textEdit()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(pane.textEdit()->isReadOnly());
    text.setPlainText(QStringLiteral("replaced"));
    // The replaced text leaves no pending change behind; no callback is hooked to this pane.
    test::waitUntil([&] { return !pane.hasPendingChange(); });

    auto source = sourceEditor(QStringLiteral("x"));
    // A source editor, by contrast, wraps at the widget's width.
    EXPECT_EQ(source->textEdit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(CodeEditorTest, LanguageIsDetectedPerText)
{
    struct Case
    {
        const char *expected;
        QString text;
    };
    for (const Case &c : {Case{"wgsl", wgslSample},
                          Case{"glsl", glslSample},
                          Case{"javascript", javascriptSample}}) {
        EXPECT_EQ(highlightText(c.text, CodeEditor::languages()).language,
                  QLatin1String(c.expected));
    }
    // The limits are read from the checks below: 100 characters for the whole text and 20 for one
    // line.
    CodeLanguage tight{QStringLiteral("glsl"), &CodeGrammar::glsl(), 100, 20};
    // The 38-character line exceeds the 20-character line limit, so no language is given.
    EXPECT_TRUE(highlightText(QStringLiteral("void main() { float aLongName = 1.0; }"), {tight})
                    .language.isEmpty())
        << "a line past the maximum length leaves the text plain";
    // Ten lines of 15 characters total 150, past 100, while each line stays under 20.
    EXPECT_TRUE(exceedsLimits(QStringList(10, QString(15, QLatin1Char('x'))), tight))
        << "text past the maximum size before a line";
}

TEST_F(CodeEditorTest, HighlightingReachesTheLinesInTheBackgroundAndFollowsTyping)
{
    // Colours are compared by their "#rrggbb" names.
    const std::string keyword = "#c678dd";
    auto editor = sourceEditor(wgslSample);
    waitIdle(*editor);
    EXPECT_EQ(editor->highlighter()->language(), QStringLiteral("wgsl"));
    EXPECT_EQ(colourAt(1, 0), keyword) << "fn is a keyword";
    EXPECT_EQ(colourAt(2, 15), "#d19a66") << "vec3 is a type";

    QTextCursor cursor(controller->findBlockByNumber(3));
    // Inserting at the start of block 3 pushes the old "let t" line down to block 4, where "let"
    // starts at column 4.
    cursor.insertText(QStringLiteral("let k = 2;\n"));
    // The inserted line is coloured at once, before the background run catches up.
    EXPECT_EQ(colourAt(3, 0), keyword)
        << "a new line typed is coloured at once, before the background run catches up";
    waitIdle(*editor);
    EXPECT_EQ(colourAt(3, 0), keyword) << "the typed line keeps its colour once the run is in";
    EXPECT_EQ(colourAt(4, 4), keyword) << "the old line 4 moved down and keeps its colour";
}

// A text too long to colour in one turn: a result that arrives while the one before it is still
// being applied takes over the lines that one had not reached. They once stayed plain for good.
TEST_F(CodeEditorTest, ALaterResultColoursTheLinesTheEarlierOneHadNotReached)
{
    // Enough lines that applying the first result takes more than one turn of colouring.
    constexpr int lines = 5000;
    auto editor = sourceEditor(QStringLiteral("let a = 1;\n").repeated(lines));
    CodeHighlighter *highlighter = editor->highlighter();
    test::waitUntil([&] { return !highlighter->language().isEmpty(); });
    // A language is set, yet the first result is not fully applied.
    ASSERT_FALSE(highlighter->isIdle()) << "the first result is still being applied";

    // The next result is ready before the next turn of colouring.
    QTextCursor(controller->firstBlock()).insertText(QStringLiteral(" "));
    // Waiting for the thread pool makes the second result ready before the next turn of colouring.
    QThreadPool::globalInstance()->waitForDone();
    waitIdle(*editor);

    int plain = 0;
    int firstPlain = -1;
    std::string firstColour;
    for (int line = 0; line < lines; ++line) {
        const std::string colour = colourAt(line, 1);
        if (colour == "#c678dd")
            continue;
        // Only the first plain line and its colour are kept, for the failure message.
        if (plain++ == 0) {
            firstPlain = line;
            firstColour = colour;
        }
    }
    EXPECT_EQ(plain, 0) << "the first line without the keyword colour is line " << firstPlain + 1
                        << ", in " << firstColour;
}

} // namespace

#include "code_editor_test.moc"
