/*
 * Tests the list tile: which cursor it shows, where it takes taps, its selected background, where
 * leading and trailing widgets sit, and how its title text fits a width. `place` puts a tile in a
 * window on the base background and waits until the window is shown, so clicks and renders see
 * laid-out geometry. Tests that only read properties build a tile without a window.
 */
#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/material_icons.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ListTileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    // Assigning `m_window` deletes any window an earlier call placed, so each call leaves one
    // window on screen.
    AppListTile *place(AppListTile *tile)
    {
        m_window = std::make_unique<AppMaterial>(tile, QColor::fromRgba(AppTheme::baseBackground));
        m_window->resize(240, 60);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return tile;
    }

    std::unique_ptr<AppMaterial> m_window;
};

// An explicit cursor always wins. Without one, a tappable tile shows the pointing hand, and a
// plain tile sets no cursor at all, seen as `WA_SetCursor` left off.
TEST_F(ListTileTest, PointerFollowsCursorThenTappability)
{
    const struct
    {
        bool tappable;
        std::optional<Qt::CursorShape> cursor;
        std::optional<Qt::CursorShape> expected;
    } cases[] = {
        {false, std::nullopt, std::nullopt},
        {true, std::nullopt, Qt::PointingHandCursor},
        {true, Qt::OpenHandCursor, Qt::OpenHandCursor},
        {false, Qt::IBeamCursor, Qt::IBeamCursor},
    };
    for (const auto &c : cases) {
        // `BlankCursor` only labels the case that has no cursor in the trace.
        SCOPED_TRACE(testing::Message() << c.tappable << " " << c.cursor.value_or(Qt::BlankCursor));
        AppListTile tile(QStringLiteral("Fixture"));
        tile.setTappable(c.tappable);
        tile.setMouseCursor(c.cursor);
        EXPECT_EQ(tile.testAttribute(Qt::WA_SetCursor), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(tile.cursor().shape(), *c.expected);
        }
    }
}

TEST_F(ListTileTest, WholePaddedAreaTakesTapsOnlyWhenTappable)
{
    auto *tile = place(new AppListTile(QStringLiteral("Scene")));
    QSignalSpy tapped(tile, &AppListTile::tapped);
    // (2, 2) lies in the padding, away from the text child. A tile that is not tappable emits
    // nothing there.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(tapped.count(), 0);

    tile->setTappable(true);
    // The three clicks hit one corner, the text's centre and the opposite corner: 3 taps show that
    // children pass clicks on to the tile.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->text()->geometry().center());
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() - 2, tile->height() - 2));
    EXPECT_EQ(tapped.count(), 3);
}

TEST_F(ListTileTest, SelectedRowHasTheDarkerBackground)
{
    auto *tile = place(new AppListTile(QStringLiteral("Scene")));
    // (1, 1) lies in the padding, so the pixel is background and never text.
    EXPECT_EQ(test::render(tile).pixel(1, 1), AppTheme::baseBackground);
    tile->setSelected(true);
    EXPECT_EQ(test::render(tile).pixel(1, 1), AppTheme::backgroundColorD1().rgba());
}

TEST_F(ListTileTest, LeadingAndTrailingSitInsideThePaddingWithGaps)
{
    auto *tile = place(new AppListTile(QStringLiteral("Scene")));
    auto *leading = new AppIcon(MaterialIcons::settings);
    auto *trailing = new AppIcon(MaterialIcons::moreHoriz);
    tile->setLeading(leading);
    tile->setTrailing(trailing);
    // Lets the pending layout run before any geometry is read.
    test::deliverPostedEvents();
    const auto inTile = [&](QWidget *w) { return QRect(w->mapTo(tile, QPoint(0, 0)), w->size()); };
    EXPECT_EQ(inTile(leading).left(), AppListTile::padding);
    // `QRect::right()` is inclusive, so `+ 1` gives the first column after the widget.
    EXPECT_EQ(inTile(tile->text()).left(), inTile(leading).right() + 1 + AppListTile::gap);
    EXPECT_EQ(inTile(trailing).right() + 1, tile->width() - AppListTile::padding);
    EXPECT_EQ(inTile(trailing).left(), inTile(tile->text()).right() + 1 + AppListTile::gap);

    tile->setLeading(nullptr);
    test::deliverPostedEvents();
    // With no leading widget, the text starts at the padding and no gap is kept.
    EXPECT_EQ(inTile(tile->text()).left(), AppListTile::padding);
}

TEST_F(ListTileTest, LongTitleWithoutSubtitleStaysOnOneEllipsisedLine)
{
    const QString longTitle = QStringLiteral("A very long scene name ").repeated(10);
    AppListTileText text(longTitle);
    // Sizing the widget to its own height lays out `shownTitle` at 150 pixels.
    text.resize(150, text.heightForWidth(150));
    // The same height as a short title shows the long title stays on one line.
    EXPECT_EQ(text.heightForWidth(150),
              AppListTileText(QStringLiteral("Short")).heightForWidth(150));
    EXPECT_TRUE(text.shownTitle().endsWith(QChar(0x2026)));
    EXPECT_LE(text.fontMetrics().horizontalAdvance(text.shownTitle()), 150);

    // A subtitle wraps instead.
    const AppListTileText withSubtitle(QStringLiteral("Title"), longTitle);
    // Over three lines' height shows the subtitle wraps instead of being elided.
    EXPECT_GT(withSubtitle.heightForWidth(150), 3 * text.fontMetrics().height());
}

} // namespace
