/*
 * Tests the layout containers and BoxDecoration. Widgets are resized and shown through showSized,
 * then rendered with test::render and checked at single pixels and by their children's geometry.
 * Decorations are painted straight into a white image, so the darkening from a shadow can be read
 * off the red channel. The cases cover PageContainer with and without a decoration, shadow reach
 * and offset, FloatingContainer margins, Section's header row, AppScaffold's body builder and
 * AppCard padding.
 */
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/app_card.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_scaffold.h"
#include "widgets/box_decoration.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/page_container.h"
#include "widgets/section.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ContainersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    // EXPECT rather than ASSERT, so that this static helper can keep a void return.
    static void showSized(QWidget *widget, QSize size)
    {
        widget->resize(size);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
};

TEST_F(ContainersTest, PageContainerDrawsStripLineAndBlackBox)
{
    auto *child = new QWidget;
    PageContainer page(child);
    showSized(&page, QSize(100, 50));
    const QImage image = test::render(&page);
    // Columns 0 to 9 hold the base-background strip, column 10 the L1 line, and the black box
    // starts at column 11. That is why the child sits at x 11 with width 100 − 11 = 89.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image.pixel(x, 25), AppTheme::baseBackground) << x;
    EXPECT_EQ(image.pixel(10, 25), AppTheme::backgroundColorL1().rgba());
    EXPECT_EQ(image.pixel(11, 25), QColor(Qt::black).rgba());
    EXPECT_EQ(image.pixel(99, 0), QColor(Qt::black).rgba());
    EXPECT_EQ(child->geometry(), QRect(11, 0, 89, 50));
}

TEST_F(ContainersTest, PageContainerDecorationReplacesBoxAndLine)
{
    auto *child = new QWidget;
    PageContainer page(child);
    BoxDecoration decoration;
    decoration.color = QColor(Qt::darkBlue);
    page.setDecoration(decoration);
    showSized(&page, QSize(100, 50));
    const QImage image = test::render(&page);
    // With a decoration set, the line and the black box both give way to the decoration's colour
    // from column 10 onward, and the child widens to 90.
    EXPECT_EQ(image.pixel(9, 25), AppTheme::baseBackground);
    EXPECT_EQ(image.pixel(10, 25), QColor(Qt::darkBlue).rgba());
    EXPECT_EQ(image.pixel(50, 25), QColor(Qt::darkBlue).rgba());
    EXPECT_EQ(child->geometry(), QRect(10, 0, 90, 50));
}

// Fill and inner border inside the box, rounded corners, and a shadow that darkens the ground
// beyond the edge, fading out within the reach the decoration reports.
TEST_F(ContainersTest, BoxDecorationPaintsShadowFillBorderAndCorners)
{
    const BoxDecoration decoration{
        .color = QColor(Qt::white),
        .borderColor = QColor(Qt::red),
        .borderWidth = 2,
        .borderRadius = 8,
        .shadow = BoxShadow{.color = QColor(0, 0, 0, 127), .blur = 10, .spread = 2}};
    // The decoration's reach must be at least 2 + 3 × (10 × 0.57735 + 0.5) = 2 + 18.82 = 20.82,
    // rounded up to 21.
    const int reach = decoration.outset().left();
    EXPECT_EQ(reach, int(std::ceil(2 + 3 * (10 * 0.57735 + 0.5))));
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(Qt::white));
    {
        QPainter painter(&image);
        decoration.paint(painter, QRectF(50, 50, 100, 100));
    }
    // The centre shows the white fill. Rows 50 and 51 are the 2-pixel red border drawn inside the
    // box. The corner (50, 50) is not red because of the radius of 8.
    EXPECT_EQ(image.pixel(100, 100), QColor(Qt::white).rgba());
    EXPECT_EQ(image.pixel(100, 50), QColor(Qt::red).rgba());
    EXPECT_EQ(image.pixel(100, 51), QColor(Qt::red).rgba());
    EXPECT_NE(image.pixel(50, 50), QColor(Qt::red).rgba());
    // Rows above the box are darkened by the shadow, and row 44 is no lighter than row 38, so the
    // shadow fades outward. Row 50 − 21 − 1 = 28 lies beyond the reach and stays within one step
    // of white.
    EXPECT_LT(qRed(image.pixel(100, 48)), 200);
    EXPECT_LT(qRed(image.pixel(100, 44)), qRed(image.pixel(100, 38)) + 1);
    EXPECT_GE(qRed(image.pixel(100, 50 - reach - 1)), 254);
}

// A shadow moved down is the same shadow four pixels lower: it reaches further below the box and
// less far above it.
TEST_F(ContainersTest, AnOffsetShadowIsTheSameShadowMoved)
{
    const BoxDecoration centred{.color = QColor(Qt::white),
                                .shadow = BoxShadow{.color = QColor(0, 0, 0, 138), .blur = 16}};
    BoxDecoration moved = centred;
    // Only the offset changes, so the outset's top shrinks by 4 and its bottom grows by 4.
    moved.shadow->offset = QPointF(0, 4);
    const QMargins reach = centred.outset();
    EXPECT_EQ(moved.outset(),
              QMargins(reach.left(), reach.top() - 4, reach.right(), reach.bottom() + 4));
    const auto painted = [](const BoxDecoration &decoration) {
        QImage image(200, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(Qt::white));
        QPainter painter(&image);
        decoration.paint(painter, QRectF(50, 50, 100, 100));
        return image;
    };
    const QImage before = painted(centred);
    const QImage after = painted(moved);
    // Both below and above the box, the moved image at row y matches the centred image at row y −
    // 4, at three distances from the edge.
    for (const int distance : {5, 12, 20}) {
        EXPECT_EQ(after.pixel(100, 150 + distance), before.pixel(100, 146 + distance)) << distance;
        EXPECT_EQ(after.pixel(100, 50 - distance), before.pixel(100, 46 - distance)) << distance;
    }
    // Just below the box the moved shadow is darker, while the white fill still covers it inside
    // the box.
    EXPECT_LT(qRed(after.pixel(100, 155)), qRed(before.pixel(100, 155)));
    EXPECT_EQ(after.pixel(100, 100), QColor(Qt::white).rgba());
}

TEST_F(ContainersTest, FloatingContainerKeepsItsMarginAndWidth)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *child = new QWidget;
    child->setFixedHeight(30);
    auto *pane = new FloatingContainer(child);
    pane->setPadding(QMargins(10, 4, 10, 4));
    pane->setPaneWidth(200);
    layout->addWidget(pane, 0, Qt::AlignLeft | Qt::AlignTop);
    showSized(&window, QSize(300, 100));

    // The geometries imply an 8-pixel margin around the pane. Width is 200 + 2 × 8 = 216. Height
    // is 30 + 4 + 4 = 38 for the pane, plus 16 = 54. The child sits at (8 + 10, 8 + 4) with width
    // 200 − 20 = 180.
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 216, 54));
    EXPECT_EQ(pane->paneRect(), QRect(8, 8, 200, 38));
    EXPECT_EQ(child->geometry(), QRect(18, 12, 180, 30));
    // The margin shows what is behind the pane, here a colour the application never uses.
    QPalette behind = pane->palette();
    behind.setColor(QPalette::Window, Qt::white);
    pane->setPalette(behind);
    const QImage image = test::render(pane);
    EXPECT_NE(image.pixel(4, 27), FloatingContainer::backgroundColor);
    EXPECT_EQ(image.pixel(9, 27), FloatingContainer::backgroundColor);
}

TEST_F(ContainersTest, SectionPutsTitleLeftAndActionsRight)
{
    Section bare(QStringLiteral("Filters"), {}, new QWidget);
    showSized(&bare, QSize(200, 60));
    // Without actions, the title starts at x 0 and is bold.
    EXPECT_EQ(bare.titleLabel()->x(), 0);
    EXPECT_EQ(bare.titleLabel()->font().weight(), QFont::Bold);

    auto *add = new AppIconButton(new AppIcon(MaterialIcons::add));
    auto *remove = new AppIconButton(new AppIcon(MaterialIcons::remove));
    auto *child = new QWidget;
    Section section(QStringLiteral("Filters"), {add, remove}, child);
    showSized(&section, QSize(200, 60));
    EXPECT_EQ(section.titleLabel()->x(), 0);
    // With actions, the last action is flush with the right edge (199 in a 200-wide widget). The
    // first sits directly to its left with no gap, and the child is laid out below them.
    EXPECT_EQ(remove->geometry().right(), 199);
    EXPECT_EQ(add->geometry().right() + 1, remove->x());
    EXPECT_GT(child->y(), add->geometry().bottom());
}

TEST_F(ContainersTest, ScaffoldBuildsItsBodyOnce)
{
    int builds = 0;
    AppScaffold *seen = nullptr;
    // The builder counts its calls and records the context it receives, so the test can check it
    // ran once and was handed the scaffold itself.
    AppScaffold scaffold([&](AppScaffold *context) {
        ++builds;
        seen = context;
        return new QLabel(QStringLiteral("Ports"));
    });
    showSized(&scaffold, QSize(120, 80));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(seen, &scaffold);
    ASSERT_NE(scaffold.body(), nullptr);
    // The built body fills the whole scaffold.
    EXPECT_EQ(scaffold.body()->geometry(), scaffold.rect());
}

TEST_F(ContainersTest, CardPadsItsChildBy20)
{
    for (const AppCardVariant variant :
         {AppCardVariant::elevated, AppCardVariant::filled, AppCardVariant::outlined}) {
        SCOPED_TRACE(int(variant));
        auto *child = new QWidget;
        AppCard card(child, variant);
        showSized(&card, QSize(150, 100));
        // In every variant, the child is inset on all four sides by outerMargin + contentPadding.
        // Pixel (75, 10) inside that inset already shows the surface colour.
        const int inset = AppCard::outerMargin + AppCard::contentPadding;
        EXPECT_EQ(child->geometry(), QRect(inset, inset, 150 - 2 * inset, 100 - 2 * inset));
        EXPECT_EQ(test::render(&card).pixel(75, 10), card.surfaceColor().rgba());
    }
}

} // namespace
