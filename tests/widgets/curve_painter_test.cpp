/*
 * Tests CurvePainter, CurvePlot and MiniCurve. Painter tests paint into a 400 by 200 image that
 * starts fully transparent. They then use boundsOf with a colour predicate, inside a chosen
 * rectangle, to check where marks landed or that nothing was drawn. CurvePlot is checked by
 * grabbing whole widget images after a sequence of setPainter calls and comparing them. MiniCurve
 * tests hold and release engine replies through the fixture, so that answers arrive late and stale
 * ones can be seen to be dropped.
 */
#include "support/await.h"
#include "support/engine.h"
#include "support/log_capture.h"
#include "widgets/curve_painter.h"
#include "widgets/curve_plot.h"
#include "widgets/mini_curve.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// With the 400 by 200 canvas these insets leave a plot 400 - 46 - 20 = 334 wide and 200 - 20 - 41
// = 139 high, with its bottom edge at row 159.
const QMarginsF editorInsets(46, 20, 20, 41);
const QSize canvas(400, 200);

// Three linear keys rising from 0.2 to 0.8, so the middle key sits at (0.5, 0.5), the centre of
// the plot.
Curve threeKeys()
{
    return Curve({Key(0, 0.2, Interpolation_Linear()),
                  Key(0.5, 0.5, Interpolation_Linear()),
                  Key(1, 0.8, Interpolation_Linear())});
}

// The transparent fill means any pixel with non-zero alpha was painted by `painter`, which is what
// the `opaque` predicate relies on.
QImage rendered(const CurvePainter &painter, QSize size = canvas)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

// Point and fill colour are both magenta, so the white, yellow and red predicates never match the
// fill.
CurvePainter painterWith(const CurvePainter::Options &options, const QList<Sample> &samples = {})
{
    return CurvePainter(Qt::magenta, threeKeys(), Qt::magenta, editorInsets, samples, options);
}

// The box around every pixel that passes `match`, or an empty rect.
QRect boundsOf(const QImage &image, const std::function<bool(QColor)> &match, QRect area = {})
{
    // A default QRect is null, so leaving `area` out scans the whole image.
    if (area.isNull())
        area = image.rect();
    // Starts empty; uniting each matching 1 by 1 rect grows it to the smallest box covering every
    // match, and it stays empty when nothing matches.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// White-ish and mostly opaque: the colour of text, the line and unselected anchor rings.
bool bright(QColor c)
{
    return c.alpha() > 128 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

// High red and green with low blue, the selected anchor and the new-anchor marker.
bool yellow(QColor c)
{
    return c.alpha() > 100 && c.red() > 150 && c.green() > 150 && c.blue() < 100;
}

// Anything painted at all, however faint.
bool opaque(QColor c)
{
    return c.alpha() > 0;
}

TEST(CurvePainter, ThreeTickLabelsSitAtTheLeftMiddleAndRightOfThePlot)
{
    // Anchors are off so their rings cannot be mistaken for label pixels.
    const QImage image = rendered(
        painterWith({.drawAnchors = false, .xAxisTickLabels = QStringList{"1", "2", "3"}}));
    const double left = editorInsets.left();
    const double width = canvas.width() - editorInsets.left() - editorInsets.right();
    // The first row below the plot: 200 - 41 + 1 = 160.
    const int labelTop = canvas.height() - int(editorInsets.bottom()) + 1;
    // The labels are expected at x 46, 213 and 380, the plot's left edge, middle and right edge.
    for (double x : {left, left + width / 2, left + width}) {
        const QRect around(int(x) - 8, labelTop, 16, 14);
        EXPECT_FALSE(boundsOf(image, bright, around).isEmpty()) << "no label near x " << x;
    }
    // Nothing is written between them: no numeric labels beside the three.
    for (double from : {left, left + width / 2}) {
        // Leaves 12 pixels beside each label, e.g. from 46 the gap is x 58 to 200, 167 - 24 = 143
        // wide.
        const QRect gap(int(from) + 12, labelTop, int(width / 2) - 24, 14);
        EXPECT_TRUE(boundsOf(image, bright, gap).isEmpty()) << "text after x " << from;
    }
}

TEST(CurvePainter, NumericLabelsAndGridAreDrawnWithoutTickLabels)
{
    const QImage image = rendered(painterWith({.drawAnchors = false}));
    const int labelTop = canvas.height() - int(editorInsets.bottom()) + 1;
    // "0.1" sits a tenth of the way along the plot.
    const double x = editorInsets.left() + 0.1 * (canvas.width() - 66);
    EXPECT_FALSE(boundsOf(image, bright, QRect(int(x) - 8, labelTop, 16, 14)).isEmpty());
    // Scans a 5-pixel row at y 60 around x 79 for the exact tick line colour; a blended edge would
    // not match exactly.
    const QRect gridLine = boundsOf(
        image,
        [](QColor c) { return c == QColor::fromRgba(CurvePainter::tickLineColor); },
        QRect(int(x) - 2, 60, 5, 1));
    EXPECT_EQ(gridLine.width(), 1) << "a hairline, not anti-aliased, at the tenth";
}

TEST(CurvePainter, BarsLieOnThePlotEdgesForHeightsOneAndZero)
{
    struct Case
    {
        double height;
        int expectedRow;
    };
    // Row 20 is the top edge and row 159 the bottom edge of the plot.
    const int top = int(editorInsets.top());
    const int bottom = canvas.height() - int(editorInsets.bottom());
    // Height 1 must map to the top edge and height 0 to the bottom edge.
    for (const Case &c : {Case{1, top}, Case{0, bottom}}) {
        ControlBar bar{
            .height = c.height, .active = true, .color = Qt::transparent, .activeColor = Qt::red};
        // Sparkline hides the grid and labels, so red can only come from the bar.
        const QImage image = rendered(painterWith({.controlBars = {bar}, .sparkline = true}));
        const QRect red = boundsOf(image, [](QColor col) {
            return col.alpha() > 60 && col.red() > 100 && col.green() < 60;
        });
        ASSERT_FALSE(red.isEmpty()) << "height " << c.height;
        EXPECT_LE(std::abs(red.center().y() - c.expectedRow), 1) << "height " << c.height;
        // The bar spans the whole plot width, from x 46 to x 379.
        EXPECT_EQ(red.left(), int(editorInsets.left()));
        EXPECT_EQ(red.right(), canvas.width() - int(editorInsets.right()) - 1);
    }
    // Not active, so it uses `color`, which is transparent.
    ControlBar hidden{.height = 0.5, .color = Qt::transparent, .activeColor = Qt::red};
    EXPECT_TRUE(
        boundsOf(rendered(painterWith({.controlBars = {hidden}, .sparkline = true})), opaque)
            .isEmpty())
        << "an inactive bar is transparent";
}

TEST(CurvePainter, SparklineLeavesOutGridLabelsAndAnchorsButKeepsLineAndHandles)
{
    // With no samples, control points or new anchor, a sparkline paints nothing at all.
    EXPECT_TRUE(boundsOf(rendered(painterWith({.sparkline = true})), opaque).isEmpty());

    const QImage withLine
        = rendered(painterWith({.controlPoints = {ControlPoint{QPointF(0.5, 0.5)}},
                                .newAnchor = Sample(0.25, 0.25),
                                .sparkline = true},
                               {Sample(0, 0.2), Sample(0.5, 0.5), Sample(1, 0.8)}));
    EXPECT_FALSE(boundsOf(withLine, bright).isEmpty()) << "the line";
    EXPECT_FALSE(boundsOf(withLine, yellow).isEmpty()) << "the new anchor";
    EXPECT_FALSE(
        boundsOf(withLine, [](QColor c) { return c.red() > 150 && c.green() < 80; }).isEmpty())
        << "the control point";
    // Exact 0x33 grey is taken as the grid's colour; none of it may appear.
    EXPECT_TRUE(
        boundsOf(withLine, [](QColor c) { return c == QColor(0x33, 0x33, 0x33); }).isEmpty())
        << "no grid";
}

TEST(CurvePainter, KeysWithoutSamplesShowAnchorsButNoLine)
{
    const QImage image = rendered(painterWith({.drawAnchors = true}));
    // plotRect comes from a painter built with the same insets, so it matches the one that painted
    // `image`.
    const QRectF plot = painterWith({}).plotRect(canvas);
    // The middle key's ring, and nothing white halfway between two keys where the line would go.
    const QPointF middle(plot.left() + 0.5 * plot.width(), plot.bottom() - 0.5 * plot.height());
    EXPECT_FALSE(
        boundsOf(image, bright, QRect(middle.toPoint() - QPoint(6, 6), QSize(13, 13))).isEmpty());
    // At x 0.25 the line between the first two keys would be at 0.2 + 0.15 = 0.35, so white there
    // would be the line.
    const QPointF between(plot.left() + 0.25 * plot.width(), plot.bottom() - 0.35 * plot.height());
    EXPECT_TRUE(
        boundsOf(image, bright, QRect(between.toPoint() - QPoint(3, 3), QSize(7, 7))).isEmpty());
}

TEST(CurvePainter, TheSelectedKeyIsAYellowEllipseSqueezedWithThePlot)
{
    const QImage none = rendered(painterWith({}));
    EXPECT_TRUE(boundsOf(none, yellow).isEmpty()) << "every key white without a selection";

    // Index 1 selects the middle key.
    const QImage image = rendered(painterWith({.selectedAnchor = 1}));
    const QRect ring = boundsOf(image, yellow);
    ASSERT_FALSE(ring.isEmpty());
    const QRectF plot = painterWith({}).plotRect(canvas);
    EXPECT_LE(std::abs(ring.center().x() - (plot.left() + 0.5 * plot.width())), 1.5);
    // Radius 5 with a 2-wide stroke is 6 out, squeezed by the plot's share of each axis.
    const double across = 12 * plot.width() / canvas.width();
    const double down = 12 * plot.height() / canvas.height();
    EXPECT_NEAR(ring.width(), across, 1.5);
    EXPECT_NEAR(ring.height(), down, 1.5);
    EXPECT_GT(ring.width(), ring.height());
}

TEST(CurvePainter, ShouldRepaintWhenAnyFieldDiffers)
{
    const CurvePainter base = painterWith({});
    // Equal values in a separately built painter must not count as a change.
    EXPECT_FALSE(painterWith({}).shouldRepaint(base)) << "equal values, new objects";
    struct Case
    {
        const char *field;
        CurvePainter changed;
    };
    // Each case differs from `base` in exactly one constructor argument or option.
    const QList<Case> cases = {
        {"curve", CurvePainter(Qt::magenta, Curve({}), Qt::magenta, editorInsets, {}, {})},
        {"samples", painterWith({}, {Sample(0, 0)})},
        {"pointColor", CurvePainter(Qt::red, threeKeys(), Qt::magenta, editorInsets, {}, {})},
        {"fillColor", CurvePainter(Qt::magenta, threeKeys(), Qt::red, editorInsets, {}, {})},
        {"insets",
         CurvePainter(Qt::magenta, threeKeys(), Qt::magenta, QMarginsF(8, 8, 8, 8), {}, {})},
        {"yAxisLabel", painterWith({.yAxisLabel = QString("y")})},
        {"xAxisLabel", painterWith({.xAxisLabel = QString("x")})},
        {"xAxisTickLabels", painterWith({.xAxisTickLabels = QStringList{"a"}})},
        {"sparkline", painterWith({.sparkline = true})},
        {"controlPoints", painterWith({.controlPoints = {ControlPoint{}}})},
        {"controlBars", painterWith({.controlBars = {ControlBar{}}})},
        {"drawAnchors", painterWith({.drawAnchors = false})},
        {"selectedAnchor", painterWith({.selectedAnchor = 0})},
        {"newAnchor", painterWith({.newAnchor = Sample(0, 0)})},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.changed.shouldRepaint(base)) << c.field;
}

TEST(CurvePainter, APainterSmallerThanItsInsetsDrawsNoFrame)
{
    const QImage image = rendered(
        painterWith({.newAnchor = Sample(0.5, 0.5)}, {Sample(0, 0), Sample(1, 1)}), QSize(30, 30));
    EXPECT_TRUE(boundsOf(image, yellow).isEmpty());
}

// A plot redraws only the curve's area when nothing but the curve changed: what it then shows
// must be what a plot given the new painter at once shows, with nothing of the old curve left.
TEST(CurvePlot, ACurveChangeLooksLikeAFreshPlot)
{
    const QList<Sample> line = {Sample(0, 0.2), Sample(0.5, 0.5), Sample(1, 0.8)};
    const CurvePainter::Options labelled{
        .selectedAnchor = 1, .xAxisLabel = QString("Beat"), .yAxisLabel = QString("Brightness")};
    // Copies the labels from `labelled` so a case changes only the curve-related options, not the
    // axis text.
    const auto withOptions = [&](CurvePainter::Options options) {
        options.xAxisLabel = labelled.xAxisLabel;
        options.yAxisLabel = labelled.yAxisLabel;
        return options;
    };
    const Curve moved({Key(0, 0.2, Interpolation_Linear()),
                       Key(0.3, 0.95, Interpolation_Linear()),
                       Key(1, 0.8, Interpolation_Linear())});
    struct Case
    {
        const char *change;
        CurvePainter to;
    };
    const QList<Case> cases = {
        {"key moved",
         CurvePainter(Qt::magenta,
                      moved,
                      Qt::magenta,
                      editorInsets,
                      {Sample(0, 0.2), Sample(0.3, 0.95), Sample(1, 0.8)},
                      labelled)},
        {"creation marker reaching into the labels",
         painterWith(withOptions({.newAnchor = Sample(0.01, 0.02)}), line)},
        {"samples beyond the plot", painterWith(labelled, {Sample(0, -0.3), Sample(1, 1.4)})},
        {"handles on the edges",
         painterWith(withOptions({.controlBars = {ControlBar{
                                      .height = 1, .color = Qt::green, .activeColor = Qt::yellow}},
                                  .controlPoints = {ControlPoint{QPointF(1, 0), true}}}),
                     line)},
        {"no curve", painterWith(withOptions({.drawAnchors = false}))},
    };
    // A fresh plot per call. Grabbing after each setPainter makes every painter actually paint
    // before the next arrives, so the last grab shows the redraw after the final change.
    const auto shown = [](const std::vector<CurvePainter> &painters) {
        CurvePlot plot;
        plot.resize(canvas);
        plot.show();
        for (const CurvePainter &painter : painters) {
            plot.setPainter(painter);
            plot.grab();
        }
        return plot.grab().toImage();
    };
    const CurvePainter start = painterWith(labelled, line);
    for (const Case &c : cases) {
        // Compared both ways: into the case, and back to the start from it.
        EXPECT_TRUE(shown({start, c.to}) == shown({c.to})) << c.change;
        EXPECT_TRUE(shown({c.to, start}) == shown({start})) << "back from: " << c.change;
    }
}

class MiniCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset before each test so no held replies or earlier state carry over.
        test::ensureBridge();
        test::EngineControls::get().reset();
    }
    // Releases replies even if the test failed while holding them, so later tests are not stalled.
    void TearDown() override { test::EngineControls::get().holdReplies(false); }
};

TEST_F(MiniCurveTest, ShowsTheEngineSamplesOfTheCurrentCurveOnly)
{
    MiniCurve mini(threeKeys(), QMarginsF(8, 8, 8, 8));
    mini.resize(90, 35);
    // Samples come from the engine asynchronously, so there are none straight after construction.
    EXPECT_TRUE(mini.samples().isEmpty());
    test::waitUntil([&] { return mini.samples().size() == 100; });
    EXPECT_NEAR(mini.samples().first().y(), 0.2, 1e-6);

    // An answer for a curve that has been replaced since is dropped.
    test::EngineControls::get().holdReplies(true);
    // While replies are held, an all-1 curve is asked for and then replaced at once by the all-0
    // `flat` one.
    mini.setCurve(Curve({Key(0, 1, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())}));
    const Curve flat({Key(0, 0, Interpolation_Linear()), Key(1, 0, Interpolation_Linear())});
    mini.setCurve(flat);
    test::EngineControls::get().holdReplies(false);
    // Once the first sample is near 0, the answer for `flat` has arrived. The extra event rounds
    // give any late answer for the replaced curve time to land; the check then proves it did not
    // overwrite the samples.
    test::waitUntil([&] { return mini.samples().first().y() < 0.1; });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_NEAR(mini.samples().last().y(), 0, 1e-6);
}

// A curve asked for after the deleted one is answered after it: once it shows its samples, the
// answer for the deleted one has arrived, and it went without a failure.
TEST_F(MiniCurveTest, AnAnswerAfterTheWidgetIsGoneIsDropped)
{
    // Captures log records so that any warning raised while a reply is delivered is counted below.
    test::LogCapture log;
    test::EngineControls::get().holdReplies(true);
    auto mini = std::make_unique<MiniCurve>(threeKeys(), QMarginsF(4, 4, 4, 4));
    const MiniCurve askedLater(threeKeys(), QMarginsF(4, 4, 4, 4));
    // The widget is destroyed while its request is still held, before any reply can reach it.
    mini.reset();
    test::EngineControls::get().holdReplies(false);
    test::waitUntil([&] { return askedLater.samples().size() == 100; });
    // Runs events posted while the replies were delivered before the log is checked.
    test::deliverPostedEvents();
    EXPECT_EQ(log.countAtLeast(Level::WARNING), 0);
}

} // namespace
