/*
 * Tests CurveEditor through the PlotEditorFixture helpers hover, tap, drag and at, which take
 * positions as (t, value) pairs. A table of cases each builds a fresh editor, waits for its 100
 * samples, runs pointer and key actions, then compares the resulting keys, the number of reported
 * curves, the selection and an optional extra check. Separate tests cover key acceptance, a curve
 * replaced mid-drag, degenerate curves and sizes, and an engine reply held by EngineControls until
 * after its editor has been deleted.
 */
#include "plot_editor_fixture.h"
#include "support/log_capture.h"
#include "widgets/curve_editor.h"
#include "widgets/mini_curve.h"

#include <QKeyEvent>

#include <cmath>
#include <functional>

namespace {

// The last key's Cosine interpolation is the one the locked cases look at.
Curve threeKeysEndingCosine()
{
    return Curve({Key(0, 0.2, Interpolation_Linear()),
                  Key(0.5, 0.5, Interpolation_Linear()),
                  Key(1, 0.8, Interpolation_Cosine())});
}

// Leaves the plot right of t 0.5 free of keys, so a new key there must be appended.
Curve twoKeysEndingHalfway()
{
    return Curve({Key(0, 0.2, Interpolation_Linear()), Key(0.5, 0.5, Interpolation_Linear())});
}

class CurveEditorTest : public test::PlotEditorFixture
{
protected:
    CurveEditor *editorFor(const Curve &curve, bool lock = false)
    {
        auto *editor = place(new CurveEditor({QStringLiteral("Opacity"), QStringLiteral("Beat")},
                                             curve,
                                             lock,
                                             Binding_EqLow(EqBindingOption::instant),
                                             container()));
        // Samples arrive asynchronously. Hover tests that look for the line need all of them
        // before they act.
        test::waitUntil([&] { return editor->samples().size() == 100; });
        return editor;
    }

    static QList<QPointF> points(const Curve &curve)
    {
        QList<QPointF> result;
        for (const Key &key : curve.field0())
            result.append(QPointF(key.t(), key.value()));
        return result;
    }
};

// Every curve an editor reports, in order.
struct CurveReports
{
    explicit CurveReports(CurveEditor *editor)
    {
        // The editor is the connection's context, so the slot is disconnected when the editor is
        // deleted.
        QObject::connect(editor, &CurveEditor::curveChanged, editor, [this](const Curve &curve) {
            curves.append(curve);
        });
    }
    qsizetype count() const { return curves.size(); }
    QList<Curve> curves;
};

void expectPoints(const QList<QPointF> &actual, const QList<QPointF> &expected)
{
    // An ASSERT here ends only this helper. The caller goes on to its next checks.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The 0.006 tolerance allows for positions passing through pixels on the way to and from
        // the plot.
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 0.006) << "key " << i << " t";
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 0.006) << "key " << i << " value";
    }
}

TEST_F(CurveEditorTest, PointerAndKeyTable)
{
    using Editor = CurveEditor;
    struct Case
    {
        const char *name;
        Curve curve;
        bool lock;
        std::function<void(CurveEditorTest &, Editor *)> act;
        QList<QPointF> keys; // after the actions
        int reports; // curves reported
        // std::nullopt means no key is selected after the actions.
        std::optional<qsizetype> selected;
        std::function<void(Editor *)> check = {};
    };
    const QList<Case> cases = {
        {"hovering within reach of a key highlights it and offers no new key",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // 0.51 is within reach of the key at (0.5, 0.5).
             t.hover(e, {0.5, 0.51});
         },
         points(threeKeysEndingCosine()),
         0,
         std::nullopt,
         [](Editor *e) {
             EXPECT_EQ(e->hoveredAnchor(), 1);
             EXPECT_FALSE(e->newAnchor());
         }},
        {"hovering near the line offers a new key on the nearest sample",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // The linear segment from (0, 0.2) to (0.5, 0.5) passes (0.25, 0.35), so 0.36 is near
             // the line.
             t.hover(e, {0.25, 0.36});
         },
         points(threeKeysEndingCosine()),
         0,
         std::nullopt,
         [](Editor *e) {
             EXPECT_FALSE(e->hoveredAnchor());
             ASSERT_TRUE(e->newAnchor());
             EXPECT_NEAR(e->newAnchor()->x(), 0.25, 0.02);
         }},
        {"hovering away from keys and line offers neither",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // 0.9 is far from both the key and the line's value of 0.35 at this t.
             t.hover(e, {0.25, 0.9});
         },
         points(threeKeysEndingCosine()),
         0,
         std::nullopt,
         [](Editor *e) {
             EXPECT_FALSE(e->hoveredAnchor());
             EXPECT_FALSE(e->newAnchor());
         }},
        {"a tap on the creation marker inserts a key and selects it",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             t.hover(e, {0.25, 0.35});
             // The tap inserts the key at index 1 and reports one curve.
             t.tap(e, {0.25, 0.35});
         },
         {{0, 0.2}, {0.25, 0.35}, {0.5, 0.5}, {1, 0.8}},
         1,
         1},
        {"a new key beyond every key is appended",
         twoKeysEndingHalfway(),
         false,
         [](auto &t, Editor *e) {
             // The hover level with the last key's value, right of it, offers the marker that the
             // tap turns into key 2.
             t.hover(e, {0.8, 0.5});
             t.tap(e, {0.8, 0.5});
         },
         {{0, 0.2}, {0.5, 0.5}, {0.8, 0.5}},
         1,
         2},
        {"a tap on a key selects it, a tap on empty space clears the selection",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             t.hover(e, {0.5, 0.5});
             t.tap(e, {0.5, 0.5});
             EXPECT_EQ(e->selectedAnchor(), 1);
             t.hover(e, {0.25, 0.9});
             // Selecting and clearing change no key, so nothing is reported.
             t.tap(e, {0.25, 0.9});
         },
         points(threeKeysEndingCosine()),
         0,
         std::nullopt},
        {"a drag reports one curve per movement",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // Three moves give three reports; the release adds none.
             t.drag(e, {0.5, 0.5}, {{0.5, 0.55}, {0.5, 0.6}, {0.45, 0.65}});
         },
         {{0, 0.2}, {0.45, 0.65}, {1, 0.8}},
         3,
         std::nullopt,
         [](Editor *e) {
             EXPECT_FALSE(e->draggedAnchor()) << "the drag ended";
         }},
        {"an inner key stops at its neighbour's t",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // The move to t −0.4 stops at the first key's t of 0, while the value still follows
             // to 0.6.
             t.drag(e, {0.5, 0.5}, {{0.3, 0.5}, {-0.4, 0.6}});
         },
         {{0, 0.2}, {0, 0.6}, {1, 0.8}},
         2,
         std::nullopt},
        {"dragging beyond the plot pins the value to its edge",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // Value 1.5 is pinned to 1.
             t.drag(e, {0.5, 0.5}, {{0.5, 0.8}, {0.5, 1.5}});
         },
         {{0, 0.2}, {0.5, 1}, {1, 0.8}},
         2,
         std::nullopt},
        {"the first key moves vertically only",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // The first key keeps t 0 whatever the horizontal movement.
             t.drag(e, {0, 0.2}, {{0.1, 0.4}, {0.3, 0.6}});
         },
         {{0, 0.6}, {0.5, 0.5}, {1, 0.8}},
         2,
         std::nullopt},
        {"the last key moves vertically only",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // The last key keeps t 1, and value −0.2 is pinned to 0.
             t.drag(e, {1, 0.8}, {{0.9, 0.5}, {0.7, -0.2}});
         },
         {{0, 0.2}, {0.5, 0.5}, {1, 0}},
         2,
         std::nullopt},
        {"locked: the first key carries the last key's value and interpolation",
         threeKeysEndingCosine(),
         true,
         [](auto &t, Editor *e) {
             t.drag(e, {0, 0.2}, {{0, 0.5}, {0.2, 0.8}});
         },
         {{0, 0.8}, {0.5, 0.5}, {1, 0.8}},
         2,
         std::nullopt,
         [](Editor *e) {
             // The last key ends up Linear although it started as Cosine.
             EXPECT_TRUE(e->curve().field0().last().interpolation().is<Interpolation_Linear>());
         }},
        {"locked: the last key carries the first key's value",
         threeKeysEndingCosine(),
         true,
         [](auto &t, Editor *e) {
             // Dragging the last key to 0.3 moves the first key's value to 0.3 as well, and the
             // last key's t stays 1.
             t.drag(e, {1, 0.8}, {{1, 0.5}, {0.6, 0.3}});
         },
         {{0, 0.3}, {0.5, 0.5}, {1, 0.3}},
         2,
         std::nullopt},
        {"Delete removes the selected inner key",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             t.hover(e, {0.5, 0.5});
             t.tap(e, {0.5, 0.5});
             // Deleting key 1 reports one curve and clears the selection.
             QTest::keyClick(e, Qt::Key_Delete);
         },
         {{0, 0.2}, {1, 0.8}},
         1,
         std::nullopt},
        {"Backspace removes the selected inner key",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             t.hover(e, {0.5, 0.5});
             t.tap(e, {0.5, 0.5});
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         {{0, 0.2}, {1, 0.8}},
         1,
         std::nullopt},
        {"the first and last keys cannot be deleted",
         threeKeysEndingCosine(),
         false,
         [](auto &t, Editor *e) {
             // Neither end key is removed and nothing is reported. The last tap leaves index 2
             // selected.
             for (QPointF end : {QPointF(0, 0.2), QPointF(1, 0.8)}) {
                 t.hover(e, end);
                 t.tap(e, end);
                 QTest::keyClick(e, Qt::Key_Delete);
             }
         },
         points(threeKeysEndingCosine()),
         0,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *editor = editorFor(c.curve, c.lock);
        CurveReports reported(editor);
        c.act(*this, editor);
        expectPoints(points(editor->curve()), c.keys);
        EXPECT_EQ(reported.count(), c.reports);
        if (reported.count() > 0) {
            // The last report must match the editor's current curve.
            EXPECT_EQ(reported.curves.last(), editor->curve());
        }
        EXPECT_EQ(editor->selectedAnchor(), c.selected);
        if (c.check)
            c.check(editor);
        // Each case gets a fresh editor, so no hover, selection or drag state carries over.
        delete editor;
    }
}

TEST_F(CurveEditorTest, DeleteIsConsumedEvenWhenNothingIsDeleted)
{
    auto *editor = editorFor(threeKeysEndingCosine());
    hover(editor, {0, 0.2});
    tap(editor, {0, 0.2});
    // Delete and Backspace are accepted even on the undeletable first key, while other keys such
    // as A are left unaccepted.
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        EXPECT_EQ(press.isAccepted(), key != Qt::Key_A) << key;
    }
}

TEST_F(CurveEditorTest, AReplacedCurveClearsIndicesThatNameNoKey)
{
    auto *editor = editorFor(Curve({Key(0, 0.2, Interpolation_Linear()),
                                    Key(0.3, 0.3, Interpolation_Linear()),
                                    Key(0.6, 0.6, Interpolation_Linear()),
                                    Key(1, 0.8, Interpolation_Linear())}));
    hover(editor, {0.6, 0.6});
    // Pressing on key 2 and moving a little starts a drag on it. The events go to the window at
    // the positions at() maps from (t, value).
    QTest::mousePress(window(), Qt::LeftButton, {}, at(editor, {0.6, 0.6}));
    QTest::mouseMove(window(), at(editor, {0.62, 0.6}));
    ASSERT_EQ(editor->draggedAnchor(), 2);
    ASSERT_EQ(editor->hoveredAnchor(), 2);

    // An undo in the page replaces the curve mid-drag with one of two keys.
    editor->setCurve(Curve({Key(0, 0, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())}));
    // Index 2 names no key in a two-key curve, so the dragged and hovered anchors are both
    // cleared.
    EXPECT_FALSE(editor->draggedAnchor());
    EXPECT_FALSE(editor->hoveredAnchor());
    CurveReports reported(editor);
    QTest::mouseMove(window(), at(editor, {0.7, 0.7}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at(editor, {0.7, 0.7}));
    QTest::keyClick(editor, Qt::Key_Delete);
    // The rest of the gesture and a Delete then change and report nothing.
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(editor->curve().field0().size(), 2);
}

TEST_F(CurveEditorTest, DegenerateCurvesAndSizesNeverCrashOrReportNaN)
{
    struct Case
    {
        const char *name;
        Curve curve;
        QSize size;
    };
    const QList<Case> cases = {
        {"no keys", Curve({}), editorSize},
        {"keys out of order",
         Curve({Key(0.7, 0.2, Interpolation_Linear()),
                Key(0.2, 0.9, Interpolation_Bezier(0.9)),
                Key(0.5, 0.4, Interpolation_Linear())}),
         editorSize},
        {"smaller than its insets", threeKeysEndingCosine(), QSize(50, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *editor = place(new CurveEditor({QStringLiteral("y"), QStringLiteral("x")},
                                             c.curve,
                                             true,
                                             Binding_Beat(),
                                             container()));
        editor->setFixedSize(c.size);
        // A curve with no keys is not waited on for samples.
        test::waitUntil([&] { return !editor->samples().isEmpty() || c.curve.field0().isEmpty(); });
        CurveReports reported(editor);
        for (const Key &key : c.curve.field0())
            drag(editor, {key.t(), key.value()}, {{0.5, 0.5}, {1.2, -0.2}});
        hover(editor, {0.4, 0.5});
        tap(editor, {0.4, 0.5});
        QTest::keyClick(editor, Qt::Key_Delete);
        // Every reported key must have finite t and value, with the value kept in [0, 1].
        for (const Curve &report : reported.curves) {
            for (const Key &key : report.field0()) {
                EXPECT_TRUE(std::isfinite(key.t()) && std::isfinite(key.value()));
                EXPECT_GE(key.value(), 0);
                EXPECT_LE(key.value(), 1);
            }
        }
        delete editor;
    }
}

// A curve asked for after the drag is answered after it: once it shows its samples, the answer
// for the deleted editor has arrived, and it went without a failure.
TEST_F(CurveEditorTest, AnInterpolationAnswerAfterTheEditorIsGoneIsDropped)
{
    auto *editor = editorFor(threeKeysEndingCosine());
    test::LogCapture log;
    // Replies are held, so the drag's interpolation request stays unanswered until after the
    // editor is deleted.
    test::EngineControls::get().holdReplies(true);
    drag(editor, {0.5, 0.5}, {{0.5, 0.7}});
    // This curve's request goes after the drag's, so its samples show that the earlier answer has
    // been handled.
    const MiniCurve askedLater(threeKeysEndingCosine(), QMarginsF());
    delete editor;
    test::EngineControls::get().holdReplies(false);
    test::waitUntil([&] { return askedLater.samples().size() == 100; });
    // Delivers what the released replies posted before the log is checked for warnings.
    test::deliverPostedEvents();
    EXPECT_EQ(log.countAtLeast(Level::WARNING), 0);
}

} // namespace
