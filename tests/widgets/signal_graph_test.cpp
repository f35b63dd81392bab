/*
 * Tests widgets that draw from a SignalHistory. Graphs and filter backgrounds leave the red
 * backdrop unpainted until the history has data, then paint inside their corners or insets. A
 * graph that followed new items must match one built afresh. ChannelMeter fills columns in
 * proportion to its level. LiveGraphs feeds items through a StreamController whose stream the
 * history gets from a factory; widgets under test go into the backdrop's layout.
 */
#include "data/signal_history.h"
#include "support/await.h"
#include "support/render.h"
#include "widgets/channel_meter.h"
#include "widgets/filter_background.h"
#include "widgets/signal_graph.h"

#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain red surface, so that anything a widget leaves unpainted shows.
class Backdrop final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

SignalData loudSignal(quint64 counter)
{
    // Every item has the same band levels and the beat list {1}; only the counter differs.
    const FourBandEq loud(90, 90, 90, 90);
    return SignalData(
        counter, {1}, {}, loud, loud, loud, loud, loud, loud, FourBandEq(100, 100, 100, 100));
}

// Levels that change from item to item and a beat every fourth item, so that neighbouring
// columns of the graph differ.
SignalData pulsingSignal(quint64 counter)
{
    // The level cycles through 0, 11 … 88 every nine items. Counter 5 gives 55 and bands (55, 45,
    // 27.5, 90), and counter 4 carries the beat {4}.
    const double level = double(counter % 9) * 11;
    const FourBandEq bands(level, 100 - level, level / 2, 90);
    const QList<quint64> beat = counter % 4 == 0 ? QList<quint64>{counter} : QList<quint64>{};
    return SignalData(counter,
                      beat,
                      {},
                      bands,
                      bands,
                      bands,
                      bands,
                      bands,
                      bands,
                      FourBandEq(100, 100, 100, 100));
}

// Checks each pixel of area, including its right and bottom edges. An empty area has no pixels to
// check and counts as true.
bool allPixels(const QImage &image, const QRect &area, QRgb color)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != color)
                return false;
        }
    }
    return true;
}

// A history with a stream the test feeds, around a red backdrop that holds the widget under
// test at a fixed size.
class LiveGraphs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = std::make_shared<quor::StreamController<SignalData>>();
        backdrop = new Backdrop;
        auto *layout = new QVBoxLayout(backdrop);
        layout->setContentsMargins(0, 0, 0, 0);
        // The history gets the backdrop and a factory making a stream on the shared controller.
        // Tests render the history, so its size is the area checked.
        history = std::make_unique<SignalHistory>(
            backdrop, [this] { return quor::Stream<SignalData>(controller); });
        history->resize(250, 120);
    }

    void place(QWidget *widget) { backdrop->layout()->addWidget(widget); }

    void feed()
    {
        for (quint64 i = 1; i <= 300; ++i)
            controller->add(loudSignal(i));
        // Three hundred items are fed, then the test waits for ready() and runs pending events
        // before anything is rendered.
        test::waitUntil([&] { return history->ready(); });
        QCoreApplication::processEvents();
    }

    std::shared_ptr<quor::StreamController<SignalData>> controller;
    Backdrop *backdrop = nullptr;
    std::unique_ptr<SignalHistory> history;
};

TEST_F(LiveGraphs, SignalGraphIsEmptyUntilTheFirstTextureThenDrawsInsideItsCorners)
{
    // The first two corner sizes are zero and the last two are 10 by 10, which the corner checks
    // below rely on.
    auto *graph = new SignalGraph(QSizeF(0, 0), QSizeF(0, 0), QSizeF(10, 10), QSizeF(10, 10));
    place(graph);
    const QRect area(QPoint(0, 0), history->size());
    // Before any item the whole rendered area is still the backdrop's red.
    EXPECT_TRUE(allPixels(test::render(history.get()), area, qRgb(255, 0, 0)));
    EXPECT_EQ(graph->history(), history.get());

    feed();
    const QImage painted = test::render(history.get());
    EXPECT_FALSE(allPixels(painted, area, qRgb(255, 0, 0)));
    // Square top corners are painted to the edge; the rounded bottom ones are not.
    EXPECT_NE(painted.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(0, area.bottom()), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(area.right(), area.bottom()), qRgb(255, 0, 0));
}

TEST_F(LiveGraphs, SignalGraphFollowsNewItemsAsIfDrawnAnew)
{
    const QRect area(0, 0, 250, 35);
    const auto newGraph = [&] {
        auto *graph
            = new SignalGraph(QSizeF(0, 0), QSizeF(0, 0), QSizeF(10, 10), QSizeF(10, 10), backdrop);
        graph->setGeometry(area);
        graph->show();
        return graph;
    };
    SignalGraph *graph = newGraph();
    quint64 counter = 0;
    // Waits until the history's texture holds every fed item, so a render shows all of them.
    const auto feedPulses = [&](int count) {
        for (int i = 0; i < count; ++i)
            controller->add(pulsingSignal(++counter));
        test::waitUntil([&] { return history->textureItemCount() == qint64(counter); });
    };
    feedPulses(300);
    // A first render after 300 items gives the graph a frame that the following renders must
    // extend.
    test::render(history.get());
    // A few items, one, then more than the graph is wide.
    for (int count : {5, 1, 400}) {
        SCOPED_TRACE(testing::Message() << count << " new items");
        feedPulses(count);
        const QImage followed = test::render(history.get()).copy(area);
        // The old graph is replaced by one that draws the whole history at once, and the two
        // strips must match pixel for pixel.
        delete graph;
        graph = newGraph();
        EXPECT_EQ(followed, test::render(history.get()).copy(area));
    }
}

TEST_F(LiveGraphs, FilterBackgroundPaintsNothingUntilReadyThenTheBandInsideItsInsets)
{
    const QMargins insets(46, 20, 20, 41);
    // The band background's plot is its geometry minus these insets: 46 on the left, 20 above and
    // right, and 41 below.
    auto *band = new FilterBackground(
        Qt::black, insets, history.get(), Binding_EqLow(EqBindingOption::instant));
    auto *beat = new FilterBackground(Qt::black, insets, history.get(), Binding_Beat());
    place(band);
    place(beat);
    // Three hundred pixels of height leave room for the two backgrounds stacked in the layout.
    history->resize(250, 300);
    const QImage before = test::render(history.get());
    EXPECT_TRUE(allPixels(before, QRect(QPoint(0, 0), history->size()), qRgb(255, 0, 0)));

    feed();
    const QImage after = test::render(history.get());
    const QRect bandArea = band->geometry();
    const QRect beatArea = beat->geometry();
    EXPECT_TRUE(allPixels(after, beatArea, qRgb(0, 0, 0)));
    // Outside the plot only the background; inside it the loud band's history.
    EXPECT_TRUE(allPixels(
        after, QRect(bandArea.topLeft(), QSize(insets.left(), bandArea.height())), qRgb(0, 0, 0)));
    EXPECT_FALSE(allPixels(after, bandArea.marginsRemoved(insets), qRgb(0, 0, 0)));
}

TEST(ChannelMeterTest, FillsItsTrackInProportionToTheLevel)
{
    struct Case
    {
        double level;
        int filledColumns;
    };
    // The cases expect two columns per level unit on a 200-pixel meter, clamped to 0 to 200: 50
    // fills 100, while 150 and -20 clamp to 200 and 0.
    const Case cases[] = {{0, 0}, {50, 100}, {100, 200}, {150, 200}, {-20, 0}};
    const QColor fill = QColor::fromRgba(0xFF529852);
    for (const Case &c : cases) {
        ChannelMeter meter(200, c.level, fill);
        meter.resize(200, ChannelMeter::barHeight);
        const QImage image = meter.grab().toImage();
        int filled = 0;
        for (int x = 0; x < image.width(); ++x)
            filled += image.pixel(x, 1) == fill.rgb() ? 1 : 0;
        EXPECT_EQ(filled, c.filledColumns) << "level " << c.level;
        // The last column shows the fill only when the meter is full; otherwise it is black.
        EXPECT_EQ(image.pixel(199, 1), c.filledColumns == 200 ? fill.rgb() : qRgb(0, 0, 0));
    }
}

} // namespace
