/*
 * Checks the two progress widgets by rendering them, reading pixels and reading their animation
 * state. A bar with a value fills that share of its track and does not animate. A bar without a
 * value animates only while it is shown and has no value. The ring animates only while shown. Each
 * test shows its widget and waits for it to be exposed before asserting on the running state.
 */
#include "support/render.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_progress_bar.h"
#include "widgets/app_progress_ring.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The expected pixel of the filled part of the track, compared with QImage::pixel, so it includes
// the alpha byte.
constexpr QRgb progressPrimary = 0xFFBB86FC;

TEST(ProgressTest, BarAtAValueFillsThatShareOfTheTrack)
{
    AppProgressBar bar(0.5);
    bar.resize(200, AppProgressBar::barHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_FALSE(bar.isAnimating());
    const QImage image = test::render(&bar);
    // At 0.5 on 200 pixels the fill ends at x = 100. The samples at 98 and 102 stay two pixels off
    // that edge, so an antialiased boundary pixel cannot decide the result.
    const int y = AppProgressBar::barHeight / 2;
    EXPECT_EQ(image.pixel(50, y), progressPrimary);
    EXPECT_EQ(image.pixel(98, y), progressPrimary);
    EXPECT_EQ(image.pixel(102, y), AppTheme::backgroundColorD1().rgba());
    EXPECT_EQ(image.pixel(150, y), AppTheme::backgroundColorD1().rgba());
}

TEST(ProgressTest, BarWithoutAValueRunsWhileShown)
{
    AppProgressBar bar;
    bar.resize(200, AppProgressBar::barHeight);
    EXPECT_FALSE(bar.isAnimating());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_TRUE(bar.isAnimating());
    // Some frame shows a moving segment on the track.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage image = test::render(&bar);
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, 2) == progressPrimary)
                return true;
        return false;
    }));

    // Giving a value stops the animation and clearing it starts it again, while hiding stops it
    // whether or not there is a value.
    bar.setValue(0.25);
    EXPECT_FALSE(bar.isAnimating());
    bar.setValue(std::nullopt);
    EXPECT_TRUE(bar.isAnimating());
    bar.hide();
    EXPECT_FALSE(bar.isAnimating());
}

TEST(ProgressTest, RingSpinsWhileShown)
{
    AppProgressRing ring;
    EXPECT_EQ(ring.sizeHint(), QSize(AppProgressRing::side, AppProgressRing::side));
    EXPECT_FALSE(ring.isAnimating());
    ring.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ring));
    EXPECT_TRUE(ring.isAnimating());
    ring.hide();
    EXPECT_FALSE(ring.isAnimating());
}

} // namespace
