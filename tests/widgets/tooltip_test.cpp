/*
 * Tests where AppTooltip places its bubble. The bubble exists only while the pointer is over the
 * wrapped child. It is centred horizontally on the child and sits verticalOffset above the child's
 * centre when there is room, otherwise the same distance below. It is removed on leave. The
 * pointer events are sent straight to the widget instead of moving a real cursor.
 */
#include "theme/app_fonts.h"
#include "widgets/app_label.h"
#include "widgets/app_tooltip.h"
#include "widgets/window_overlay.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void enter(QWidget *widget)
{
    const QPointF at(1, 1);
    // QEnterEvent needs the same point, (1, 1), given in widget, window and global coordinates.
    QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(TooltipTest, ShowsAboveWhereThereIsRoomElseBelow)
{
    loadAppFonts();
    const struct
    {
        const char *name;
        int childTop;
        bool above;
    } cases[] = {
        {"room above", 150, true},
        {"at the top", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 200);
        auto *tooltip = new AppTooltip(new AppLabel(QStringLiteral("Audio device")),
                                       QStringLiteral("Synthetic Input"),
                                       &window);
        tooltip->adjustSize();
        tooltip->move(100, c.childTop);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // No bubble exists before the pointer enters.
        EXPECT_EQ(tooltip->bubble(), nullptr);

        enter(tooltip);
        QWidget *bubble = tooltip->bubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->isVisible());
        const QRect child = tooltip->geometry();
        // QRect::bottom() is inclusive, so bottom() + 1 is the bubble's lower edge, which should
        // lie exactly verticalOffset above the child's centre.
        if (c.above)
            EXPECT_EQ(bubble->geometry().bottom() + 1,
                      child.center().y() - AppTooltip::verticalOffset);
        else
            EXPECT_EQ(bubble->geometry().top(), child.center().y() + AppTooltip::verticalOffset);
        EXPECT_NEAR(bubble->geometry().center().x(), child.center().x(), 1);
        // The pointer goes through the bubble to what lies beneath.
        EXPECT_EQ(WindowOverlay::of(window.childAt(bubble->geometry().center())), nullptr);

        leave(tooltip);
        EXPECT_EQ(tooltip->bubble(), nullptr);
    }
}

} // namespace
