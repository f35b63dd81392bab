/*
 * Tests SignalTexture, the graph shader and SignalHistory. SignalTexture keeps each series as
 * 1,024 RGBA texels, oldest first, and converts band ratios to bytes. The graph shader's scrolled
 * picture must equal one rendered anew. SignalHistory is found from widgets below it and folds the
 * stream's items into one texture per frame. It pauses textures while its window is hidden, shares
 * one EQ shader between bindings, and ends its subscription when destroyed.
 */
#include "data/signal_graph_shader.h"
#include "data/signal_history.h"
#include "data/signal_texture.h"
#include "support/await.h"
#include "support/engine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The four bytes of texel `texel` (0 oldest) of series `series`.
std::array<int, 4> texelOf(const SignalTexture &texture, int series, int texel)
{
    // Four bytes per texel in R, G, B, A order; texel 0 is the oldest.
    const auto bytes = texture.series(series);
    return {bytes[texel * 4], bytes[texel * 4 + 1], bytes[texel * 4 + 2], bytes[texel * 4 + 3]};
}

std::array<int, 4> newest(const SignalTexture &texture, int series)
{
    return texelOf(texture, series, SignalTexture::texelsPerSeries - 1);
}

SignalFrame frameWithReference(SignalFrame::Bands reference)
{
    SignalFrame frame;
    // Each EQ below the reference gets distinct bands, so eq k is {10(k+1), 5(k+1), 2(k+1), 0},
    // and the reference EQ is set separately.
    for (int eq = 0; eq < SignalFrame::referenceIndex; ++eq)
        frame.eqs[eq] = {10.0 * (eq + 1), 5.0 * (eq + 1), 2.0 * (eq + 1), 0};
    frame.eqs[SignalFrame::referenceIndex] = reference;
    return frame;
}

TEST(SignalTextureBytes, RatioToByteFollowsTheRoundingAndCap)
{
    struct Case
    {
        double value;
        double divisor;
        int expected;
    };
    // Each byte is value / divisor × 255, rounded and capped at 255. A zero, NaN or infinite
    // operand gives 0, even infinity over one, and two negatives give a positive ratio (-0.5 / -1
    // gives 128).
    const Case cases[] = {
        {0.5, 1, 128}, // 127.5 rounds away from zero
        {1, 1, 255},
        {3, 2, 255},
        {1e12, 1, 255},
        {0.25, 1, 64},
        {1, 255, 1},
        {0, 1, 0},
        {1, 0, 0},
        {0, 0, 0},
        {-1, 0, 0},
        {-0.5, 1, 0},
        {0.5, -1, 0},
        {-0.5, -1, 128},
        {nan, 1, 0},
        {1, nan, 0},
        {inf, 1, 0},
        {1, inf, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SignalTexture::bandByte(c.value, c.divisor), c.expected)
            << c.value << " / " << c.divisor;
    }
}

TEST(SignalTextureBytes, OneFrameFillsTheNewestTexelOfEverySeries)
{
    SignalTexture texture;
    // With reference {100, 50, 20, 10}, eqs[0] {50, 50, 10, 2.5} gives ratios 0.5, 1, 0.5 and
    // 0.25, which become 128, 255, 128 and 64 (63.75 rounds up). eqs[3] has ratios of 1, 1.2 and 2
    // capped at 255, and a low of 0.
    SignalFrame frame = frameWithReference({100, 50, 20, 10});
    frame.eqs[0] = {50, 50, 10, 2.5};
    frame.eqs[3] = {100, 60, 40, 0};
    frame.hasBeats = true;
    texture.apply(frame);

    EXPECT_EQ(newest(texture, 0), (std::array<int, 4>{128, 255, 128, 64}));
    EXPECT_EQ(newest(texture, 3), (std::array<int, 4>{255, 255, 255, 0}));
    EXPECT_EQ(newest(texture, 6), (std::array<int, 4>{128, 128, 26, 6}));
    // Series 7 is the flag series: hasBeats sets red to 1 and no downbeat leaves green 0.
    EXPECT_EQ(newest(texture, 7), (std::array<int, 4>{1, 0, 0, 0}));
    for (int series = 0; series < SignalTexture::seriesCount; ++series) {
        // After one frame the texel before the newest is still zero in every series, so only the
        // newest column was written.
        EXPECT_EQ(texelOf(texture, series, SignalTexture::texelsPerSeries - 2),
                  (std::array<int, 4>{0, 0, 0, 0}))
            << "series " << series;
    }
}

TEST(SignalTextureBytes, AZeroReferenceStillUpdatesEverySeries)
{
    SignalTexture texture;
    SignalFrame frame = frameWithReference({0, 0, 0, 0});
    frame.hasDownbeats = true;
    // Applying the same frame twice makes the two newest texels equal, which the check below uses.
    texture.apply(frame);
    texture.apply(frame);

    // A zero reference divisor gives 0 for every series scaled by the reference.
    for (int series = 0; series < SignalTexture::fixedScaleSeries; ++series)
        EXPECT_EQ(newest(texture, series), (std::array<int, 4>{0, 0, 0, 0}));
    // The fixed scale does not depend on the reference.
    EXPECT_EQ(newest(texture, 6), (std::array<int, 4>{26, 13, 5, 0}));
    EXPECT_EQ(texelOf(texture, 6, SignalTexture::texelsPerSeries - 2), newest(texture, 6));
    EXPECT_EQ(newest(texture, 7), (std::array<int, 4>{0, 1, 0, 0}));
}

// Each apply scrolls every series one texel toward index 0. After 1,023 applies the first frame
// sits at texel 1, the 1,024th moves it to texel 0, and the 1,025th pushes it out.
TEST(SignalTextureBytes, HistoryScrollsAndThe1025thItemPushesOutTheFirst)
{
    SignalTexture texture;
    SignalFrame first = frameWithReference({100, 100, 100, 100});
    // A band equal to the reference gives a ratio of 1, so this frame writes 255 in all four bytes
    // of series 0.
    first.eqs[0] = {100, 100, 100, 100};
    first.hasBeats = true;
    first.hasDownbeats = true;
    SignalFrame quiet = frameWithReference({100, 100, 100, 100});
    quiet.eqs[0] = {0, 0, 0, 0};

    texture.apply(first);
    for (int i = 1; i < 1023; ++i)
        texture.apply(quiet);
    // 1,023 items: the oldest texel has never been written.
    EXPECT_EQ(texelOf(texture, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texelOf(texture, 0, 1), (std::array<int, 4>{255, 255, 255, 255}));

    texture.apply(quiet);
    EXPECT_EQ(texelOf(texture, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(texelOf(texture, 7, 0), (std::array<int, 4>{1, 1, 0, 0}));

    texture.apply(quiet);
    EXPECT_EQ(texelOf(texture, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texelOf(texture, 7, 0), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(SignalTextureBytes, FlagSeriesHoldsOnlyZeroOrOneInRedAndGreen)
{
    SignalTexture texture;
    // Beats and downbeats follow different periods, so the flag texels cover every combination of
    // the two flags.
    for (int i = 0; i < 40; ++i) {
        SignalFrame frame = frameWithReference({1, 1, 1, 1});
        frame.hasBeats = i % 2 == 0;
        frame.hasDownbeats = i % 3 == 0;
        texture.apply(frame);
    }
    for (int texel = 0; texel < SignalTexture::texelsPerSeries; ++texel) {
        const auto bytes = texelOf(texture, SignalTexture::flagSeries, texel);
        EXPECT_LE(bytes[0], 1);
        EXPECT_LE(bytes[1], 1);
        EXPECT_EQ(bytes[2], 0);
        EXPECT_EQ(bytes[3], 0);
    }
}

TEST(SignalTextureBytes, DecodedImageKeepsTheByteLayout)
{
    SignalTexture texture;
    texture.apply(frameWithReference({20, 10, 4, 1}));
    // decode wraps the texture bytes as a width × 1 RGBA8888 image without changing their order,
    // so the bytes compare equal to the texture's.
    const QImage image = SignalTexture::decode(texture.bytes());
    ASSERT_EQ(image.size(), QSize(SignalTexture::width, 1));
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(std::memcmp(image.constBits(), texture.bytes().data(), SignalTexture::byteCount), 0);
    // Texel x = 1,023 is the newest of series 0: R = 10 / 20.
    EXPECT_EQ(QColor::fromRgba(image.pixel(1023, 0)).red(), 128);
}

// Frame `i` of a made-up signal whose bands and beats all change from frame to frame.
SignalFrame varyingFrame(int i)
{
    SignalFrame frame = frameWithReference({100, 100, 100, 100});
    frame.eqs[0] = {double(i * 37 % 101), double(i * 11 % 97), double(i * 5 % 89), double(i % 100)};
    frame.hasBeats = i % 7 == 0;
    frame.hasDownbeats = i % 13 == 0;
    return frame;
}

TEST(SignalGraphProgram, AScrolledPictureEqualsOneDrawnAnew)
{
    struct Case
    {
        int width;
        int newTexels;
    };
    // Up to one series wide the picture scrolls; wider, each column samples the series and the
    // picture is drawn again.
    const Case cases[]
        = {{250, 1}, {250, 3}, {250, 249}, {250, 250}, {250, 600}, {1024, 5}, {1500, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.newTexels << " new");
        SignalTexture texture;
        int frame = 0;
        for (; frame < 700; ++frame)
            texture.apply(varyingFrame(frame));
        SignalGraphShader program;
        // Uniforms 0 to 5 are the width, the height 35, texels per series, the fixed-scale series
        // index, the flag series index and the number of series.
        program.setFloat(0, float(c.width));
        program.setFloat(1, 35);
        program.setFloat(2, SignalTexture::texelsPerSeries);
        program.setFloat(3, SignalTexture::fixedScaleSeries);
        program.setFloat(4, SignalTexture::flagSeries);
        program.setFloat(5, SignalTexture::seriesCount);
        program.setImageSampler(0, SignalTexture::decode(texture.bytes()));
        QImage picture = program.render();

        for (const int end = frame + c.newTexels; frame < end; ++frame)
            texture.apply(varyingFrame(frame));
        program.setImageSampler(0, SignalTexture::decode(texture.bytes()));
        // advance scrolls the existing picture by the new texels and draws only what they changed;
        // the result must match a full render of the updated texture.
        program.advance(picture, c.newTexels);
        EXPECT_EQ(picture, program.render());
    }
}

// Arguments are in the order high, mid-high, mid-low, low.
FourBandEq eq(double high, double midHigh, double midLow, double low)
{
    return FourBandEq(high, midHigh, midLow, low);
}

// Only the instant high band varies between items. The tests read it back in the red channel of
// the texture pixel at 6 * 1024 + texel, where 50 gives 128 and 100 gives 255.
SignalData signal(quint64 counter, double instantHigh = 50)
{
    const FourBandEq flat = eq(10, 10, 10, 10);
    return SignalData(counter,
                      {1},
                      {},
                      eq(instantHigh, 10, 10, 10),
                      flat,
                      flat,
                      flat,
                      flat,
                      flat,
                      eq(100, 100, 100, 100));
}

// A history fed by a stream the test controls.
class SignalHistoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controller stands in for the engine's stream; onEnd records when the history cancels
        // its subscription.
        controller = std::make_shared<quor::StreamController<SignalData>>();
        controller->setOnEnd([this] { ended = true; });
        host = std::make_unique<QWidget>();
        inner = new QWidget;
        // The history is a child of host, so destroying host destroys it. inner is the widget it
        // is attached to, and the factory makes each subscription read from the controller.
        history = new SignalHistory(
            inner, [this] { return quor::Stream<SignalData>(controller); }, host.get());
    }

    std::shared_ptr<quor::StreamController<SignalData>> controller;
    bool ended = false;
    std::unique_ptr<QWidget> host;
    QWidget *inner = nullptr;
    SignalHistory *history = nullptr;
};

// of finds the history from inner and from widgets below it, but not from its parent host or from
// unrelated widgets.
TEST_F(SignalHistoryFixture, IsFoundFromBelowAndNotFromElsewhere)
{
    auto *deep = new QWidget(inner);
    EXPECT_EQ(SignalHistory::of(deep), history);
    EXPECT_EQ(SignalHistory::of(inner), history);
    QWidget outside;
    EXPECT_EQ(SignalHistory::of(&outside), nullptr);
    EXPECT_EQ(SignalHistory::of(host.get()), nullptr);
}

// Until a first texture is built, sequence is 0 and both shader getters return nullptr.
TEST_F(SignalHistoryFixture, BeforeTheFirstTextureNothingIsReady)
{
    EXPECT_FALSE(history->ready());
    EXPECT_EQ(history->sequence(), 0);
    EXPECT_EQ(history->getSignalGraphShader(QSizeF(250, 35)), nullptr);
    EXPECT_EQ(history->getEqGraphShader(Binding_EqLow(EqBindingOption::instant),
                                        EqBindingOption::instant,
                                        QSizeF(100, 100)),
              nullptr);
}

TEST_F(SignalHistoryFixture, ItemsBetweenTwoFramesLeadToOneTexture)
{
    QSignalSpy notified(history->notifier(), &SignalDataNotifier::changed);
    QSignalSpy ready(history, &SignalHistory::readyChanged);
    // The three items are added before the event loop runs, so they are folded into a single
    // texture and a single changed notification, and sequence ends at the last counter, 9.
    controller->add(signal(7));
    controller->add(signal(8));
    controller->add(signal(9, 100));
    test::waitUntil([&] { return notified.count() == 1; });
    // An extra pass of the event loop confirms that no second notification was pending.
    QCoreApplication::processEvents();
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(history->ready());
    EXPECT_EQ(history->sequence(), 9);

    // The graph program sees all three items: 50, 50 and 100 on the fixed scale of 100.
    FragmentShader *shader = history->getSignalGraphShader(QSizeF(250, 35));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getFloat(0), 250);
    EXPECT_EQ(shader->getFloat(1), 35);
    const QImage &texture = shader->image();
    // Columns 1021 and 1023 are the oldest and newest of the three items, with instant highs of 50
    // and 100.
    EXPECT_EQ(qRed(texture.pixel(6 * 1024 + 1021, 0)), 128);
    EXPECT_EQ(qRed(texture.pixel(6 * 1024 + 1023, 0)), 255);

    // An item arriving later is shown by the next texture, not lost.
    controller->add(signal(10, 0));
    test::waitUntil([&] { return notified.count() == 2; });
    EXPECT_EQ(
        qRed(history->getSignalGraphShader(QSizeF(10, 10))->image().pixel(6 * 1024 + 1023, 0)), 0);
    EXPECT_EQ(ready.count(), 1);
}

TEST_F(SignalHistoryFixture, AHiddenWindowGetsNoTexturesUntilItShowsAgain)
{
    // A zero frame interval lets each item be turned into a texture as soon as it arrives.
    history->setFrameInterval(std::chrono::milliseconds(0));
    QSignalSpy notified(history->notifier(), &SignalDataNotifier::changed);
    host->show();
    controller->add(signal(1));
    test::waitUntil([&] { return notified.count() == 1; });

    host->hide();
    controller->add(signal(2, 100));
    controller->add(signal(3, 0));
    // Two passes give hidden-window frames a chance to run; none produces a texture.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(history->textureItemCount(), 1);
    EXPECT_EQ(history->sequence(), 3) << "the items themselves are kept";

    // Showing the window again folds both pending items into one new texture: item 2 (100 → 255)
    // second newest and item 3 (0) newest.
    host->show();
    test::waitUntil([&] { return notified.count() == 2; });
    EXPECT_EQ(history->textureItemCount(), 3);
    const QImage &texture = history->getSignalGraphShader(QSizeF(10, 10))->image();
    EXPECT_EQ(qRed(texture.pixel(6 * 1024 + 1022, 0)), 255);
    EXPECT_EQ(qRed(texture.pixel(6 * 1024 + 1023, 0)), 0);
}

TEST_F(SignalHistoryFixture, SharedEqProgramTakesEachCallersBand)
{
    controller->add(signal(1));
    test::waitUntil([&] { return history->ready(); });

    struct Case
    {
        Binding binding;
        float band;
    };
    // Binding_Beat is expected to use band 3, the same as the low band.
    const Case cases[] = {
        {Binding_EqHigh(EqBindingOption::average2), 0},
        {Binding_EqMidHigh(EqBindingOption::average2), 1},
        {Binding_EqMidLow(EqBindingOption::average2), 2},
        {Binding_EqLow(EqBindingOption::average2), 3},
        {Binding_Beat(), 3},
    };
    FragmentShader *first = nullptr;
    for (const Case &c : cases) {
        // The same shader object is returned for every binding with the same option, and each call
        // sets band uniform 3 and size uniforms 0 and 1 to that caller's values.
        FragmentShader *shader
            = history->getEqGraphShader(c.binding, EqBindingOption::average2, QSizeF(300, 120));
        ASSERT_NE(shader, nullptr);
        if (!first)
            first = shader;
        EXPECT_EQ(shader, first);
        EXPECT_EQ(shader->getFloat(3), c.band);
        EXPECT_EQ(shader->getFloat(4), 2);
        EXPECT_EQ(shader->getFloat(0), 300);
        EXPECT_EQ(shader->getFloat(1), 120);
    }
    // A different EQ option gets a separate shader.
    EXPECT_NE(history->getEqGraphShader(Binding_EqLow(EqBindingOption::instant),
                                        EqBindingOption::instant,
                                        QSizeF(300, 120)),
              first);
}

TEST(SignalHistoryFromEngine, AFewSecondsOfTheStandInMoveEveryBandOfTheGraph)
{
    test::ensureBridge();
    // Without a widget the history still subscribes to the engine's signal stream started by
    // ensureBridge.
    SignalHistory history(nullptr);
    test::waitUntil([&] { return history.sequence() > 0; });
    // Two seconds of frames: four beats, and a full swing of every band.
    constexpr int frames = 120;
    const qint64 first = history.sequence();
    test::waitUntil([&] { return history.sequence() >= first + frames; });

    // Only the last 120 texels, the frames seen after the first sequence was recorded, are
    // examined.
    const SignalTexture &texture = history.pixels();
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(testing::Message() << "band " << band);
        std::vector<int> fixedScale;
        std::vector<int> byReference;
        for (int texel = SignalTexture::texelsPerSeries - frames;
             texel < SignalTexture::texelsPerSeries;
             ++texel) {
            fixedScale.push_back(texelOf(texture, SignalTexture::fixedScaleSeries, texel)[band]);
            byReference.push_back(texelOf(texture, 0, texel)[band]);
        }
        // The status graph draws the fixed scale: each band reaches a quarter of its height
        // and moves by an eighth of it at least.
        const auto [low, high] = std::minmax_element(fixedScale.begin(), fixedScale.end());
        EXPECT_GE(*high, 64);
        EXPECT_GE(*high - *low, 32);
        // On the reference scale (series 0) each band reaches at least half the byte range.
        EXPECT_GE(*std::max_element(byReference.begin(), byReference.end()), 128);
    }
}

TEST_F(SignalHistoryFixture, DestroyingTheHistoryEndsItsSubscription)
{
    // Items are still queued when the history is destroyed; its destruction together with host
    // must cancel the subscription at once.
    controller->add(signal(1));
    controller->add(signal(2));
    EXPECT_FALSE(ended);
    host.reset();
    EXPECT_TRUE(ended);
    // Nothing scheduled for the destroyed history runs.
    QCoreApplication::processEvents();
}

} // namespace
