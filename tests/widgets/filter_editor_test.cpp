/*
 * Tests FilterEditor's control handles: the points and bars each curve type offers, how drags on
 * them change the reported CurveParameters, how a bar and a point hovered together are lit and
 * moved, and that after a drag the drawn curve and its samples match the last report. editorFor
 * places an editor whose change callback records each report and feeds it back through
 * setParameters. Each movement therefore starts from the parameters reported before it. Hovering
 * and dragging come from the fixture, in plot units.
 */
#include "plot_editor_fixture.h"
#include "widgets/curve_plot.h"
#include "widgets/filter_editor.h"

#include <QPointer>

#include <functional>

namespace {

const CurveParameters lowPass = CurveParameters_LowPass(0.5, 0.3, 0.2, 0.8);
const CurveParameters bandPass = CurveParameters_BandPass(0.3, 0.4, 0.7, 0.6, 0.1, 0.9);
const CurveParameters custom = CurveParameters_Custom();

class FilterEditorTest : public test::PlotEditorFixture
{
protected:
    // An editor whose owner hands every reported value straight back, as the pane does.
    FilterEditor *editorFor(const CurveParameters &parameters)
    {
        // Cleared for each editor, so a table row's expected count covers only its own drag.
        reports.clear();
        auto *editor = place(new FilterEditor(
            parameters,
            {QStringLiteral("Opacity"), QStringLiteral("Lows")},
            Binding_Lows(),
            [this](const CurveParameters &p) {
                reports.append(p);
                // The callback reaches the editor through m_current, which is set only after place
                // returns.
                m_current->setParameters(p);
            },
            container()));
        m_current = editor;
        return editor;
    }

    QPointer<FilterEditor> m_current;

    QList<CurveParameters> reports;
};

TEST_F(FilterEditorTest, HandlesPerCurveType)
{
    struct Case
    {
        const char *name;
        CurveParameters parameters;
        QList<QPointF> points;
        QList<double> bars;
    };
    // The first two arguments of a low- or high-pass give its point and the last two its bars; a
    // band-pass takes two points from its first four arguments and bars from its last two; a
    // custom curve has no handles.
    const QList<Case> cases = {
        {"low-pass", lowPass, {{0.5, 0.3}}, {0.2, 0.8}},
        {"high-pass", CurveParameters_HighPass(0.4, 0.2, 0, 1), {{0.4, 0.2}}, {0, 1}},
        {"band-pass", bandPass, {{0.3, 0.4}, {0.7, 0.6}}, {0.1, 0.9}},
        {"custom", custom, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FilterEditor::Handles handles = FilterEditor::handlesOf(c.parameters);
        EXPECT_EQ(handles.points, c.points);
        EXPECT_EQ(handles.bars, c.bars);
    }
}

TEST_F(FilterEditorTest, DragTable)
{
    struct Case
    {
        const char *name;
        CurveParameters start;
        std::function<void(FilterEditorTest &, FilterEditor *)> act;
        CurveParameters expected;
        int reportCount;
    };
    const QList<Case> cases = {
        {"a point dragged beyond the plot stops at its edge",
         lowPass,
         [](auto &t, FilterEditor *e) {
             // The point passes (0.8, 0.6) and ends at (1.4, -0.3), outside the plot, so it is
             // clamped to (1, 0): two movements, two reports.
             t.drag(e, {0.5, 0.3}, {{0.8, 0.6}, {1.4, -0.3}});
         },
         CurveParameters_LowPass(1, 0, 0.2, 0.8),
         2},
        {"band-pass edges move independently, A may pass B",
         bandPass,
         [](auto &t, FilterEditor *e) {
             t.drag(e, {0.3, 0.4}, {{0.9, 0.5}});
         },
         CurveParameters_BandPass(0.9, 0.5, 0.7, 0.6, 0.1, 0.9),
         1},
        {"the lower bar stops at the upper one",
         lowPass,
         [](auto &t, FilterEditor *e) {
             // The grab at y 0.2 takes the lower bar, away from the point at x 0.5; moving to 0.5
             // then 0.95 stops it at the upper bar's 0.8.
             t.drag(e, {0.1, 0.2}, {{0.1, 0.5}, {0.1, 0.95}});
         },
         CurveParameters_LowPass(0.5, 0.3, 0.8, 0.8),
         2},
        {"the upper bar pushes the lower one down with it",
         lowPass,
         [](auto &t, FilterEditor *e) {
             // The upper bar at 0.8 goes below the lower bar's 0.2, to 0.1, so both end at 0.1.
             t.drag(e, {0.1, 0.8}, {{0.1, 0.5}, {0.1, 0.1}});
         },
         CurveParameters_LowPass(0.5, 0.3, 0.1, 0.1),
         2},
        {"a custom curve has nothing to hover or drag",
         custom,
         [](auto &t, FilterEditor *e) {
             t.drag(e, {0.5, 0.5}, {{0.6, 0.6}});
         },
         custom,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *editor = editorFor(c.start);
        c.act(*this, editor);
        ASSERT_EQ(reports.size(), c.reportCount);
        // With no report the start parameters stand, so the custom row compares custom against
        // itself.
        const CurveParameters &last = reports.isEmpty() ? c.start : reports.last();
        // Points within 0.006 in distance and bars within 0.006 in value count as equal; different
        // handle counts never do.
        const auto close = [](const FilterEditor::Handles &a, const FilterEditor::Handles &b) {
            if (a.points.size() != b.points.size() || a.bars.size() != b.bars.size())
                return false;
            for (qsizetype i = 0; i < a.points.size(); ++i) {
                if (QLineF(a.points[i], b.points[i]).length() > 0.006)
                    return false;
            }
            for (qsizetype i = 0; i < a.bars.size(); ++i) {
                if (std::abs(a.bars[i] - b.bars[i]) > 0.006)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(close(FilterEditor::handlesOf(last), FilterEditor::handlesOf(c.expected)))
            << last.toString().toStdString();
        // Handles alone cannot tell a low-pass from a high-pass (both have one point and two
        // bars), so the curve type is compared too.
        EXPECT_EQ(last.tag(), c.expected.tag());
        // Deleting the editor nulls the QPointer m_current before the next row's editor replaces
        // it.
        delete editor;
    }
}

TEST_F(FilterEditorTest, FromABarOntoAPointBothStayLitAndADragMovesBoth)
{
    auto *editor = editorFor(CurveParameters_LowPass(0.5, 0.3, 0.25, 0.9));
    // (0.45, 0.25) lies on the lower bar at 0.25 but off the point at (0.5, 0.3); moving onto the
    // point keeps the bar hovered.
    hover(editor, {0.45, 0.25});
    EXPECT_EQ(editor->hoveredBar(), 0);
    EXPECT_FALSE(editor->hoveredPoint());
    hover(editor, {0.5, 0.3});
    EXPECT_EQ(editor->hoveredBar(), 0);
    EXPECT_EQ(editor->hoveredPoint(), 0);

    const CurvePainter &painter = *editor->plot()->painter();
    ASSERT_EQ(painter.options().controlBars.size(), 2);
    EXPECT_TRUE(painter.options().controlBars[0].active);
    EXPECT_FALSE(painter.options().controlBars[1].active);
    // The bar that is not hovered is drawn transparent.
    EXPECT_EQ(painter.options().controlBars[1].color, QColor(Qt::transparent));
    EXPECT_TRUE(painter.options().controlPoints[0].active);

    // Each of the two movements reports once for the point and once for the bar; the lower bar
    // follows the pointer's height to 0.5, not its offset from 0.25.
    drag(editor, {0.5, 0.3}, {{0.6, 0.4}, {0.6, 0.5}});
    EXPECT_EQ(reports.size(), 4) << "a point change and a bar change per movement";
    const auto &last = editor->parameters().as<CurveParameters_LowPass>();
    EXPECT_NEAR(last.frequency(), 0.6, 0.006);
    EXPECT_NEAR(last.width(), 0.5, 0.006);
    EXPECT_NEAR(last.min(), 0.5, 0.006);
}

TEST_F(FilterEditorTest, AfterTheLastMovementTheDrawnCurveMatchesTheReportedParameters)
{
    auto *editor = editorFor(lowPass);
    drag(editor, {0.5, 0.3}, {{0.55, 0.35}, {0.6, 0.4}, {0.7, 0.45}});
    ASSERT_FALSE(reports.isEmpty());
    // The editor's samples come from an interpolation that is awaited, so the check waits until
    // the editor has caught up before comparing the painter's samples.
    const Curve expected = Curve::fromParameters(reports.last());
    EXPECT_EQ(editor->curve(), expected);
    const QList<Sample> samples = test::await(expected.interpolate());
    test::waitUntil([&] { return editor->samples() == samples; });
    EXPECT_EQ(editor->plot()->painter()->samples(), samples);
}

} // namespace
