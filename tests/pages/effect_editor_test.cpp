/*
 * Exercises the effect editor page against a test engine. A fixture writes an effect with three
 * integer parameters and opens an editor on it in a page window. It then waits until the editor
 * has opened its own error-stream sink on the engine controls. Tests drive the editor with keys,
 * window-level mouse drags, dialogs and error items posted to that sink. They check the session's
 * working copy and undo history, the effects passed to the host callback, the marked source lines,
 * the error and data panes, and what is stored. Drags are sent to the window rather than to a
 * widget, so the row list does its own hit testing and drop placement.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/add_parameter_dialog.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_editor_tabs.h"
#include "pages/library/effect_errors.h"
#include "pages/library/effect_parameters_pane.h"
#include "pages/library/effect_runtime_pane.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/app_text_box.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/effect_color_editor.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/effect_parameter_frame.h"
#include "widgets/effect_parameter_numeric.h"
#include "widgets/elided_label.h"
#include "widgets/preview_fixture.h"
#include "widgets/reorderable_list.h"
#include "widgets/tool_panel_builder.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Name of the engine sink that carries effect errors. SetUp reads the last port opened under this
// name before and after building the editor, and takes the new port as the editor's subscription.
constexpr char effectEditorErrorStream[] = "effect__create_effect_error_stream";

const QString effectEditorSource = QStringLiteral("fn main() {\n  let a = 1;\n  let b = 2;\n}\n");

// The last argument is the bound that a row's max field edits: setting A's max to 5 yields
// EffectParameter_Integer("A", 1, 0, 5).
EffectParameter effectEditorNumber(const QString &name, qint64 max)
{
    return EffectParameter_Integer(name, 1, 0, max);
}

// An engine error as the stream carries it: the variant's tag, the effect's id and the rest.
QByteArray effectEditorErrorItem(int tag,
                                 const QString &effectId,
                                 const QString &message = {},
                                 const QList<int> &lines = {})
{
    // Builds the item as JSON text: the effect id is always quoted, and the message and the line
    // list are appended only for the variants that carry them.
    QStringList numbers;
    for (int line : lines)
        numbers.append(QString::number(line));
    QString fields = QStringLiteral("\"%1\"").arg(effectId);
    // Only compile, runtime and internal errors carry a message; runtime-exceeded and parked items
    // hold just the id.
    if (tag <= 2)
        fields += QStringLiteral(", \"%1\"").arg(message);
    // Only compile and runtime errors carry lines, sent as an i32-typed list whose values are
    // joined with commas.
    if (tag <= 1)
        fields += QStringLiteral(R"(, {"typed": "i32", "values": [%1]})").arg(numbers.join(u','));
    // Example: tag 1, id "x", message "broken", lines {2} gives [0, [1, "x", "broken", {"typed":
    // "i32", "values": [2]}]].
    return QStringLiteral("[0, [%1, %2]]").arg(tag).arg(fields).toUtf8();
}

// Variant tags as the item builder compares them: a message is added up to
// effectEditorInternalError and lines up to effectEditorRuntimeError.
constexpr int effectEditorCompileError = 0;
constexpr int effectEditorRuntimeError = 1;
constexpr int effectEditorInternalError = 2;
constexpr int effectEditorRuntimeExceeded = 3;
constexpr int effectEditorEffectParked = 4;

// An effect editor as the effects list shows it, in a window under the shell's navigation and
// menu, on an effect that is stored, with three integer parameters A, B and C.
class EffectEditorTest : public test::EngineTest
{
protected:
    // The order matters. The effect is stored before the editor opens on it, and the port is read
    // before construction so the wait can tell the editor's sink from one left by an earlier test.
    void SetUp() override
    {
        test::EngineTest::SetUp();
        scheme = EffectColorScheme::create();
        stored = Effect::create().copyWith(
            {.name = QStringLiteral("Pulse"),
             .runtime = EffectRuntime::wgsl,
             .source = effectEditorSource,
             .parameters = QList<EffectParameter>{effectEditorNumber(QStringLiteral("A"), 10),
                                                  effectEditorNumber(QStringLiteral("B"), 20),
                                                  effectEditorNumber(QStringLiteral("C"), 30)}});
        test::await(stored.write());
        auto &controls = test::EngineControls::get();
        // Read before the editor exists; a port that differs from this one afterwards can only
        // come from the new editor.
        const qint64 previousPort = controls.lastSinkPort(effectEditorErrorStream);
        // Each effect the editor hands to the host is appended to reported, so tests can count
        // edits and compare the last one.
        editor = new EffectEditor(
            scheme, stored, [this](const Effect &effect) { reported.append(effect); });
        page = std::make_unique<test::PageWindow>(editor);
        // Fields read their text when they lose the focus, which needs an active window.
        page->window()->activateWindow();
        // A failed assertion here ends SetUp, so no test body runs against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
        test::waitUntil(
            [&] { return controls.lastSinkPort(effectEditorErrorStream) != previousPort; });
        // Every later postError sends to this port, which is the editor's own subscription.
        errorPort = controls.lastSinkPort(effectEditorErrorStream);
    }

    void TearDown() override { page.reset(); }

    const Effect &workingCopy() const { return editor->session()->workingCopy(); }
    CodeTextEdit *source() const { return editor->tabs()->sourceEditor()->textEdit(); }
    QString dataPaneText() const { return editor->tabs()->dataPane()->textEdit()->toPlainText(); }
    QString errorPaneText() const { return editor->errorPane()->textEdit()->toPlainText(); }
    // The keys of the error-line map are the marked line numbers; tests compare them with lists of
    // those numbers.
    QList<int> markedLines() const { return editor->errors()->lines()->errors().keys(); }
    bool undoEnabled() const { return editor->titlePane()->undoButton()->isEnabled(); }
    bool saveEnabled() const { return editor->titlePane()->saveButton()->isEnabled(); }

    // Types at the end of the source, then waits for the pause in typing to be reported.
    void typeAtEnd(const QString &text)
    {
        // Focus goes to the source first, so the key events below go to it and not to a field that
        // kept the focus.
        source()->setFocus();
        QTest::keyClick(source(), Qt::Key_End, Qt::ControlModifier);
        const QStringList lines = text.split(u'\n');
        // A newline is sent as a Return press between the pieces, so the editor handles it as a
        // key and not as typed text.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(source(), Qt::Key_Return);
            QTest::keyClicks(source(), lines[i]);
        }
        // Returns only after the typed text has reached the session, so history and reports are
        // current when the caller asserts.
        waitForSourceReport();
    }

    void waitForSourceReport() const
    {
        // The source editor holds a change until typing pauses; polling until nothing is pending
        // waits out that pause.
        test::waitUntil([this] { return !editor->tabs()->sourceEditor()->hasPendingChange(); });
    }

    void postError(const QByteArray &item) const
    {
        // Posting, waiting for the engine's replies and then delivering queued events ensures the
        // editor has handled the item before the caller checks marks or the pane.
        ASSERT_TRUE(test::EngineControls::get().post(errorPort, item.constData()));
        test::awaitPostedReplies();
        test::deliverPostedEvents();
    }

    QStringList parameterNames() const
    {
        QStringList names;
        // EffectParameter is a variant, so std::visit reads name() from whichever alternative each
        // parameter holds.
        for (const EffectParameter &parameter : workingCopy().parameters())
            names.append(std::visit([](const auto &p) { return p.name(); },
                                    static_cast<const EffectParameter::Variants &>(parameter)));
        return names;
    }

    EffectParameterNumeric *numericAt(int index) const
    {
        EffectParameterEditor *parameterEditor = editor->parametersPane()->editorAt(index);
        // Returns null when there is no row at index or the row's typed editor is not numeric,
        // since qobject_cast yields null on a mismatch.
        return parameterEditor
            ? qobject_cast<EffectParameterNumeric *>(parameterEditor->typedEditor())
            : nullptr;
    }

    // Takes row `index` by its value text, where no control takes the press, and moves it down
    // by `rows` rows through the window, as a user drags it.
    void dragRowDown(int index, int rows) const
    {
        QWidget *handle = numericAt(index)->valueLabel();
        QWidget *window = page->window();
        const QPoint from = handle->mapTo(window, handle->rect().center());
        // Sums the heights of the rows being passed, plus 4 px to land beyond that span. For
        // example, with 40-px rows, moving index 0 by one row ends 44 px below the press.
        int distance = 0;
        for (int i = index + 1; i <= index + rows; ++i)
            distance += numericAt(i)->height();
        const QPoint to = from + QPoint(0, distance + 4);
        QWindow *handleWindow = window->windowHandle();
        QTest::mouseMove(handleWindow, from);
        QTest::mousePress(handleWindow, Qt::LeftButton, {}, from);
        // A short first move starts the drag before the long move to the target.
        QTest::mouseMove(handleWindow, from + QPoint(0, 15));
        QTest::mouseMove(handleWindow, to);
        QTest::mouseRelease(handleWindow, Qt::LeftButton, {}, to);
        // Lets the list's queued drop handling run before the caller reads the parameter order.
        test::deliverPostedEvents();
    }

    // Presses on `row` at `at`, moves the pointer `distance` down through the window and lets go.
    void dragDown(QWidget *row, QPoint at, int distance) const
    {
        QWidget *window = page->window();
        const QPoint from = row->mapTo(window, at);
        const QPoint to = from + QPoint(0, distance);
        QWindow *handle = window->windowHandle();
        QTest::mouseMove(handle, from);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // Four equal steps give the list intermediate positions. For example, a distance of 80
        // moves to 20, 40, 60 and 80 px below the press.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, from + (to - from) * step / 4);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        test::deliverPostedEvents();
    }

    EffectColorScheme scheme{QString(), QString(), {}};
    Effect stored{QString(), std::nullopt, QString(), EffectRuntime::wgsl, QString(), {}};
    // Owned through the page window; one test deletes it directly to end its subscription.
    EffectEditor *editor = nullptr;
    std::unique_ptr<test::PageWindow> page;
    qint64 errorPort = 0;
    // Host reports in the order the editor made them; undo adds none here.
    QList<Effect> reported;
};

TEST_F(EffectEditorTest, ASourceEditIsOneUndoStepAndACursorMoveIsNone)
{
    postError(effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "broken", {2}));
    ASSERT_EQ(markedLines(), QList<int>{2});

    typeAtEnd(QStringLiteral("// x"));
    EXPECT_EQ(workingCopy().source(), effectEditorSource + QStringLiteral("// x"));
    // The whole typed string arrives after one pause, so it becomes a single history step and a
    // single report.
    EXPECT_EQ(editor->session()->history().size(), 1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.last(), workingCopy());
    EXPECT_TRUE(undoEnabled());
    EXPECT_TRUE(saveEnabled());
    // The marks pointed into the old text.
    EXPECT_TRUE(markedLines().isEmpty());
    EXPECT_TRUE(errorPaneText().isEmpty());

    // Ctrl+Home and Down only move the cursor, so history and reports must stay at one.
    QTest::keyClick(source(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(source(), Qt::Key_Down);
    waitForSourceReport();
    EXPECT_EQ(editor->session()->history().size(), 1);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(EffectEditorTest, ParameterAndRuntimeEditsKeepTheMarks)
{
    // This mark is expected to survive: only source edits clear marks, not runtime or parameter
    // edits.
    postError(effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "broken", {2}));

    editor->runtimePane()->dropDown()->toggleMenu();
    // Menu entry 1 selects the javascript runtime.
    QTest::mouseClick(editor->runtimePane()->dropDown()->menuEntries().at(1), Qt::LeftButton);
    EXPECT_EQ(workingCopy().runtime(), EffectRuntime::javascript);
    EXPECT_EQ(editor->runtimePane()->dropDown()->selection().toInt(),
              int(EffectRuntime::javascript));
    EXPECT_EQ(dataPaneText(), workingCopy().getDataDocumentation(scheme));
    EXPECT_EQ(editor->preview()->strip()->content().effect, workingCopy());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.last().runtime(), EffectRuntime::javascript);

    AppTextBox *max = numericAt(0)->maxField();
    max->setFocus();
    // The bound is read when the field loses focus, so the focus moves to B's max field and queued
    // events are delivered before the check.
    max->setText(QStringLiteral("5"));
    numericAt(1)->maxField()->setFocus();
    test::deliverPostedEvents();
    EXPECT_EQ(workingCopy().parameters().first(),
              EffectParameter(EffectParameter_Integer(QStringLiteral("A"), 1, 0, 5)));
    EXPECT_EQ(dataPaneText(), workingCopy().getDataDocumentation(scheme));

    // Both the runtime change and the bound change left the line mark and the pane text from the
    // posted error in place.
    EXPECT_EQ(markedLines(), QList<int>{2});
    EXPECT_EQ(errorPaneText(), QStringLiteral("broken"));
}

TEST_F(EffectEditorTest, UndoShowsTheRestoredEffectSoTheNextCursorMoveKeepsIt)
{
    // Two steps are recorded, the source edit and then the runtime change; undo takes them back in
    // reverse.
    typeAtEnd(QStringLiteral("// typed"));
    editor->runtimePane()->dropDown()->toggleMenu();
    QTest::mouseClick(editor->runtimePane()->dropDown()->menuEntries().at(1), Qt::LeftButton);
    // Kept so the test can show that undo also replaces the data pane with the wgsl description.
    const QString javascriptData = dataPaneText();

    test::PageWindow::click(editor->titlePane()->undoButton());
    EXPECT_EQ(workingCopy().runtime(), EffectRuntime::wgsl);
    EXPECT_EQ(editor->runtimePane()->dropDown()->selection().toInt(), int(EffectRuntime::wgsl));
    EXPECT_EQ(dataPaneText(), workingCopy().getDataDocumentation(scheme));
    EXPECT_NE(dataPaneText(), javascriptData);

    test::PageWindow::click(editor->titlePane()->undoButton());
    EXPECT_EQ(workingCopy(), stored);
    EXPECT_EQ(source()->toPlainText(), effectEditorSource);
    EXPECT_FALSE(undoEnabled());

    // The source editor shows the restored text: a cursor move brings nothing back.
    source()->setFocus();
    QTest::keyClick(source(), Qt::Key_Down);
    waitForSourceReport();
    EXPECT_EQ(workingCopy(), stored);
    EXPECT_FALSE(undoEnabled());
    // Two reports come from the two edits; the two undos add none.
    EXPECT_EQ(reported.size(), 2) << "undo is not reported to the host";
}

TEST_F(EffectEditorTest, ARowDraggedOneDownReordersTheParameters)
{
    dragRowDown(0, 1);
    EXPECT_EQ(parameterNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(editor->session()->history().size(), 1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.last(), workingCopy());

    // After the first drag A sits at index 1, so moving it down one row gives B, C, A.
    dragRowDown(1, 1);
    EXPECT_EQ(parameterNames(), (QStringList{"B", "C", "A"}));
}

// A row is lifted from whatever on it takes no input: its labels, its value text, the space
// around its controls. Each case drags A of A, B, C one row down, then undoes it.
TEST_F(EffectEditorTest, ARowDragsFromAnyPartThatIsNotAnInput)
{
    // Each case gives a press point in the row's coordinates; the loop drags from there by one row
    // height.
    const struct
    {
        const char *name;
        std::function<QPoint(EffectParameterNumeric *)> at;
    } cases[] = {
        {"the label of a bound",
         [](EffectParameterNumeric *row) {
             const QLabel *label = row->findChildren<AppLabel *>().first();
             return label->mapTo(row, label->rect().center());
         }},
        {"the value text",
         [](EffectParameterNumeric *row) {
             return row->valueLabel()->mapTo(row, row->valueLabel()->rect().center());
         }},
        {"the padding above the name",
         [](EffectParameterNumeric *) {
             // A fixed point one pixel below the row's top edge, 40 px in from the left.
             return QPoint(40, 1);
         }},
        {"the space after the bounds",
         [](EffectParameterNumeric *row) {
             const QWidget *max = row->maxField();
             // 20 px to the right of the max field, at its vertical middle.
             return max->mapTo(row, QPoint(max->width() + 20, max->height() / 2));
         }},
    };
    // Each case ends with an undo, so the next one again starts from A, B, C with A in row 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EffectParameterNumeric *row = numericAt(0);
        dragDown(row, c.at(row), row->height());
        EXPECT_EQ(parameterNames(), (QStringList{"B", "A", "C"}));
        test::PageWindow::click(editor->titlePane()->undoButton());
        test::deliverPostedEvents();
        ASSERT_EQ(parameterNames(), (QStringList{"A", "B", "C"}));
        // After undo the first row must show A again, not keep the name it had while dragged.
        EXPECT_EQ(numericAt(0)->frame()->nameField()->text(), QStringLiteral("A"));
    }

    // The name is a field: a drag on it selects its text and leaves the row where it is.
    EffectParameterNumeric *row = numericAt(0);
    AppTextBox *name = row->frame()->nameField();
    // The press lands 2 px inside the name field, which takes the press as a text selection
    // instead of a row drag.
    dragDown(row, name->mapTo(row, QPoint(2, name->height() / 2)), row->height());
    EXPECT_EQ(parameterNames(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(name->editor()->hasFocus());
}

// The row lands at the place nearest to where it is let go.
TEST_F(EffectEditorTest, ADraggedRowLandsAtTheNearestPlace)
{
    // Distances are in row heights: below half a row the row stays put, and between half and one
    // and a half rows it moves one place. For example, 1.4 gives B, A, C while 1.6 gives B, C, A.
    const struct
    {
        double rows;
        QStringList order;
    } cases[] = {
        {0.4, {"A", "B", "C"}},
        {0.6, {"B", "A", "C"}},
        {1.0, {"B", "A", "C"}},
        {1.4, {"B", "A", "C"}},
        {1.6, {"B", "C", "A"}},
        {2.0, {"B", "C", "A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        EffectParameterNumeric *row = numericAt(0);
        const QPoint at = row->valueLabel()->mapTo(row, row->valueLabel()->rect().center());
        // The press is on the value text, which takes no input, so the drag always starts from the
        // row.
        dragDown(row, at, int(c.rows * row->height()));
        EXPECT_EQ(parameterNames(), c.order);
        // A drop at the row's own place records no step, so there is nothing to undo.
        if (editor->session()->history().isEmpty())
            continue;
        test::PageWindow::click(editor->titlePane()->undoButton());
        test::deliverPostedEvents();
        ASSERT_EQ(parameterNames(), (QStringList{"A", "B", "C"}));
    }
}

TEST_F(EffectEditorTest, AnAddedParameterComesLast)
{
    test::PageWindow::click(editor->parametersPane()->addButton());
    auto *dialog = page->waitForDialog()->findChild<AddParameterDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The dialog only needs a name; the type is left as it opens.
    QTest::keyClicks(dialog->nameBox()->editor(), QStringLiteral("D"));
    test::PageWindow::click(dialog->addButton());
    page->waitForNoDialog();
    // The parameter may reach the session after the dialog has closed, so the count is polled.
    test::waitUntil([&] { return workingCopy().parameters().size() == 4; });
    EXPECT_EQ(parameterNames(), (QStringList{"A", "B", "C", "D"}));
    // The dialog's untouched default makes the new parameter a colour.
    EXPECT_TRUE(workingCopy().parameters().last().is<EffectParameter_Color>());
    EXPECT_EQ(editor->parametersPane()->list()->count(), 4);
    EXPECT_EQ(editor->session()->history().size(), 1);
    EXPECT_EQ(reported.size(), 1);

    // Cancel adds nothing.
    test::PageWindow::click(editor->parametersPane()->addButton());
    // Cancelling the second dialog must leave four parameters and still one history step.
    page->clickDialogButton(AppLocalizations::of().cancel());
    page->waitForNoDialog();
    EXPECT_EQ(workingCopy().parameters().size(), 4);
    EXPECT_EQ(editor->session()->history().size(), 1);
}

TEST_F(EffectEditorTest, RemovingARowRemovesItsParameter)
{
    // Removes B, the middle row, through its own remove button.
    test::PageWindow::click(numericAt(1)->frame()->removeButton());
    test::deliverPostedEvents();
    EXPECT_EQ(parameterNames(), (QStringList{"A", "C"}));
    EXPECT_EQ(editor->parametersPane()->list()->count(), 2);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(dataPaneText(), workingCopy().getDataDocumentation(scheme));
}

TEST_F(EffectEditorTest, EachRowKeepsItsParameterThroughReordersAndRemovals)
{
    // A bound being typed is read only when its field loses focus: until then it is the row's.
    const QPointer<EffectParameterNumeric> a = numericAt(0);
    const QPointer<EffectParameterNumeric> c = numericAt(2);
    a->maxField()->setFocus();
    // The text is set but not yet read, since the field still has the focus.
    a->maxField()->setText(QStringLiteral("77"));

    dragRowDown(0, 1);
    ASSERT_EQ(parameterNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(numericAt(1), a);
    EXPECT_EQ(numericAt(1)->maxField()->text(), QStringLiteral("77"));
    // B's row shows its own bound of 20, not the 77 typed in A's field.
    EXPECT_EQ(numericAt(0)->maxField()->text(), QStringLiteral("20"));

    // B is now in row 0; removing it must shift A's and C's rows up without swapping their
    // contents.
    test::PageWindow::click(numericAt(0)->frame()->removeButton());
    test::deliverPostedEvents();
    ASSERT_EQ(parameterNames(), (QStringList{"A", "C"}));
    EXPECT_EQ(numericAt(0), a);
    EXPECT_EQ(numericAt(1), c);
    EXPECT_EQ(numericAt(0)->maxField()->text(), QStringLiteral("77"));
    EXPECT_EQ(numericAt(1)->frame()->nameField()->text(), QStringLiteral("C"));
    EXPECT_EQ(numericAt(1)->maxField()->text(), QStringLiteral("30"));

    // Leaving the field reads its bound into A, not into the parameter now at its old place.
    source()->setFocus();
    test::deliverPostedEvents();
    EXPECT_EQ(workingCopy().parameters(),
              (QList<EffectParameter>{EffectParameter_Integer(QStringLiteral("A"), 1, 0, 77),
                                      effectEditorNumber(QStringLiteral("C"), 30)}));

    // Undo brings B back before them; A and C keep their rows.
    test::PageWindow::click(editor->titlePane()->undoButton());
    test::PageWindow::click(editor->titlePane()->undoButton());
    test::deliverPostedEvents();
    EXPECT_EQ(parameterNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(numericAt(2), c);
}

TEST_F(EffectEditorTest, AColourPanelOpensInsideTheSplitView)
{
    // A different id makes setEffect start afresh with one colour parameter that refers to the
    // wash role.
    const Effect coloured = stored.copyWith(
        {.id = QStringLiteral("coloured"),
         .parameters = QList<EffectParameter>{EffectParameter_Color(
             QStringLiteral("tint"),
             EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt)))}});
    editor->setEffect(coloured);
    test::deliverPostedEvents();
    auto *colour = editor->parametersPane()->editorAt(0)->findChild<EffectColorEditor *>();
    ASSERT_NE(colour, nullptr);
    test::PageWindow::click(colour->editButton());
    ASSERT_TRUE(colour->toolPanel()->isPanelShown());
    QWidget *panel = colour->toolPanel()->panel();
    // The panel's global rectangle must lie wholly inside the split view's rectangle.
    const QRect area(editor->splitView()->mapToGlobal(QPoint()), editor->splitView()->size());
    EXPECT_TRUE(area.contains(QRect(panel->mapToGlobal(QPoint()), panel->size())));
}

TEST_F(EffectEditorTest, EngineErrorsMarkLinesAndFillTheErrorPane)
{
    const QString exceeded
        = QStringLiteral("Runtime exceeded. Your code is too slow to achieve 60 fps.");
    const struct
    {
        const char *what;
        QByteArray item;
        QList<int> lines;
        QString pane;
    } cases[] = {
        {"compile error with lines",
         effectEditorErrorItem(effectEditorCompileError, stored.id(), "bad", {1, 3}),
         {1, 3},
         "bad"},
        {"compile error without lines",
         effectEditorErrorItem(effectEditorCompileError, stored.id(), "bad"),
         {},
         "before"},
        {"runtime error with lines",
         effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "threw", {4}),
         {4},
         "threw"},
        {"runtime error without lines",
         effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "threw"),
         {},
         "threw"},
        {"runtime exceeded",
         effectEditorErrorItem(effectEditorRuntimeExceeded, stored.id()),
         {},
         exceeded},
        {"internal error",
         effectEditorErrorItem(effectEditorInternalError, stored.id(), "engine"),
         {2},
         "before"},
        {"effect parked",
         effectEditorErrorItem(effectEditorEffectParked, stored.id()),
         {2},
         "before"},
        {"another effect's compile error",
         effectEditorErrorItem(effectEditorCompileError, "other", "other's", {1}),
         {2},
         "before"},
        {"another effect's runtime error",
         effectEditorErrorItem(effectEditorRuntimeError, "other", "other's", {3}),
         {2},
         "before"},
        {"another effect running too slowly",
         effectEditorErrorItem(effectEditorRuntimeExceeded, "other"),
         {2},
         "before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        postError(effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "before", {2}));
        postError(c.item);
        EXPECT_EQ(markedLines(), c.lines);
        EXPECT_EQ(errorPaneText(), c.pane);
    }
    // Ties the expected text to the one EffectErrors itself provides.
    EXPECT_EQ(EffectErrors::runtimeExceededText(), exceeded);
}

TEST_F(EffectEditorTest, ASourceThatDoesNotCompileIsMarkedFromThePreview)
{
    // The preview must exist before typing, because the compile error here comes from the preview
    // and not from a posted item.
    test::waitUntil(
        [&] { return editor->preview()->strip() && editor->preview()->strip()->preview(); });
    typeAtEnd(QStringLiteral("\n\nfoo());"));
    test::waitUntil([&] { return !markedLines().isEmpty(); });
    EXPECT_EQ(markedLines(), QList<int>{7});
    EXPECT_EQ(errorPaneText(), QStringLiteral("unexpected ')' on line 7"));
}

TEST_F(EffectEditorTest, AnotherEffectStartsAfreshWhileARenameKeepsTheEdits)
{
    typeAtEnd(QStringLiteral("// mine"));
    postError(effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "broken", {2}));
    const Effect edited = workingCopy();

    // Same id, new name: the editor keeps the edits, history, dirty state and marks, and takes
    // only the name.
    editor->setEffect(stored.copyWith({.name = QStringLiteral("Renamed")}));
    EXPECT_EQ(workingCopy(), edited.copyWith({.name = QStringLiteral("Renamed")}));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_TRUE(undoEnabled());
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(source()->toPlainText(), edited.source());
    EXPECT_EQ(markedLines(), QList<int>{2});

    const Effect other = Effect::create().copyWith({.name = QStringLiteral("Other"),
                                                    .runtime = EffectRuntime::wgsl,
                                                    .source = QStringLiteral("fn other() {}\n"),
                                                    .parameters = QList<EffectParameter>{}});
    // A new id: the working copy, source, data pane, marks, history and navigation guard all
    // reset, and the parameter rows are rebuilt empty.
    editor->setEffect(other);
    EXPECT_EQ(workingCopy(), other);
    EXPECT_EQ(source()->toPlainText(), other.source());
    EXPECT_EQ(dataPaneText(), other.getDataDocumentation(scheme));
    EXPECT_TRUE(markedLines().isEmpty());
    EXPECT_TRUE(errorPaneText().isEmpty());
    EXPECT_FALSE(undoEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_EQ(editor->parametersPane()->list()->count(), 0);

    // Errors now belong to the other effect.
    postError(effectEditorErrorItem(effectEditorRuntimeError, stored.id(), "old", {1}));
    EXPECT_TRUE(markedLines().isEmpty());
    postError(effectEditorErrorItem(effectEditorRuntimeError, other.id(), "new", {1}));
    EXPECT_EQ(markedLines(), QList<int>{1});
}

TEST_F(EffectEditorTest, TheSaveShortcutInTheSourceSavesOnlyWhileDirty)
{
    // Stored meanwhile elsewhere: a save of the clean editor would overwrite it.
    const Effect elsewhere = stored.copyWith({.name = QStringLiteral("Elsewhere")});
    // Writes a different effect under the same id, so a save from the clean editor would show up
    // as a changed read.
    test::await(elsewhere.write());
    source()->setFocus();
    QTest::keyClick(source(), Qt::Key_S, Qt::ControlModifier);
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // Ctrl+S in a clean editor must not write, so the stored effect is still the one written
    // elsewhere.
    EXPECT_EQ(test::await(Effect::read(stored.id())), elsewhere);

    typeAtEnd(QStringLiteral("// saved"));
    QTest::keyClick(source(), Qt::Key_S, Qt::ControlModifier);
    // The save completes asynchronously; the session turning clean marks its end.
    test::waitUntil([&] { return !editor->session()->isDirty(); });
    EXPECT_EQ(test::await(Effect::read(stored.id())), workingCopy());
    // Once the editor is clean the menu holds no save callback.
    EXPECT_FALSE(page->menu()->hasSaveCallback());
}

TEST_F(EffectEditorTest, ADataDocumentationFailureIsLoggedAndShownWhileTheEditStands)
{
    const test::LogCapture log;
    // Makes the engine's data-documentation call fail, so the next edit reaches the failure path.
    test::scriptReply("effect__effect_get_data_documentation", R"([1, "no documentation"])");
    typeAtEnd(QStringLiteral("// x"));
    EXPECT_EQ(dataPaneText(), QStringLiteral("EngineException(no documentation)"));
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("Reading the data documentation")));
    // The source edit is still applied, reported and saveable even though the data pane shows the
    // exception.
    EXPECT_EQ(workingCopy().source(), effectEditorSource + QStringLiteral("// x"));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(saveEnabled());

    // The next edit describes the data again.
    typeAtEnd(QStringLiteral("y"));
    // The test expects the scripted failure to affect only the one call, so a later edit shows
    // real documentation again.
    EXPECT_EQ(dataPaneText(), workingCopy().getDataDocumentation(scheme));
}

TEST_F(EffectEditorTest, AFailureThatEndsTheErrorStreamIsLogged)
{
    const test::LogCapture log;
    // A variant the bridge does not know ends the stream with a decoding failure.
    ASSERT_TRUE(test::EngineControls::get().post(errorPort, R"([0, [5, "f"]])"));
    test::waitUntil([&] {
        return log.contains(Level::WARNING, QStringLiteral("The effect-error stream failed"));
    });
}

TEST_F(EffectEditorTest, TheErrorSubscriptionEndsWithTheEditor)
{
    const QByteArray item = effectEditorErrorItem(effectEditorRuntimeExceeded, stored.id());
    // Posting succeeds while the editor is alive.
    ASSERT_TRUE(test::EngineControls::get().post(errorPort, item.constData()));
    delete editor;
    test::deliverPostedEvents();
    // Once the editor is deleted and its events are delivered, the port no longer accepts posts.
    EXPECT_FALSE(test::EngineControls::get().post(errorPort, item.constData()));
}

} // namespace
