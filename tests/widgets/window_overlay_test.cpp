/*
 * Checks how WindowOverlay::keepPanel puts a panel in a layer over its owner's window. The panel
 * must stay anchored to a corner with a margin while the window or the panel is resized, and the
 * layer's input mask must follow the panel. The layer must show, hide and be dismissed with the
 * owner, and must not open until an owner built outside any window is first shown there. Presses
 * on the decoration's shadow must fall through to the page. Each test shows a real window and
 * waits for it to be exposed before checking placement or visibility.
 */
#include "support/await.h"
#include "widgets/box_decoration.h"
#include "widgets/window_overlay.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with a widget in it that keeps a panel over the page.
struct PanelWindow
{
    // The owner is parented before show so it becomes visible with the window, and the 400x300
    // size is the area the first test's first expected positions use.
    PanelWindow()
    {
        window.resize(400, 300);
        owner = new QWidget(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QWidget *owner = nullptr;
};

TEST(WindowOverlayTest, AnAnchoredPanelKeepsItsCornerAsTheWindowAndThePanelChangeSize)
{
    constexpr int margin = 20;
    const struct
    {
        const char *name;
        Qt::Alignment corner;
        // Gives the expected panel position from the layer's area and the panel's current size.
        // For bottom left with a 400x300 area and a 100x50 panel, that is (20, 300 - 20 - 50) =
        // (20, 230).
        std::function<QPoint(QSize area, QSize panel)> topLeft;
    } cases[] = {
        {"bottom left",
         Qt::AlignLeft | Qt::AlignBottom,
         [](QSize area, QSize panel) {
             return QPoint(margin, area.height() - margin - panel.height());
         }},
        {"bottom right",
         Qt::AlignRight | Qt::AlignBottom,
         [](QSize area, QSize panel) {
             return QPoint(area.width() - margin - panel.width(),
                           area.height() - margin - panel.height());
         }},
        {"top right",
         Qt::AlignRight | Qt::AlignTop,
         [](QSize area, QSize panel) {
             return QPoint(area.width() - margin - panel.width(), margin);
         }},
        {"centred at the top",
         Qt::AlignHCenter | Qt::AlignTop,
         [](QSize area, QSize panel) {
             // The margin applies only vertically here, so a 100-wide panel in a 400-wide area
             // starts at x = (400 - 100) / 2 = 150.
             return QPoint((area.width() - panel.width()) / 2, margin);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case keeps one case's layer from affecting the next.
        PanelWindow window;
        auto *panel = new QWidget;
        panel->resize(100, 50);
        WindowOverlay::keepPanel(window.owner, panel, {}, c.corner, margin);
        WindowOverlay *layer = WindowOverlay::of(panel);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(400, 300), panel->size()));

        window.window.resize(500, 350);
        // The window's resize reaches the layer asynchronously, so the test waits for the layer to
        // match before checking the panel.
        test::waitUntil([&] { return layer->size() == QSize(500, 350); });
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(500, 350), panel->size()));

        // There is no wait here, so the new position must follow from the panel's own resize
        // straight away.
        panel->resize(120, 70);
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(500, 350), panel->size()));
        // Input is taken where the panel now is, and nowhere else.
        EXPECT_TRUE(layer->mask().contains(panel->geometry()));
        // One pixel up and left of the panel's corner lies outside the mask, so the mask covers no
        // more than the panel.
        EXPECT_FALSE(layer->mask().contains(panel->geometry().topLeft() - QPoint(1, 1)));
    }
}

TEST(WindowOverlayTest, AKeptPanelIsShownHiddenAndRemovedWithItsOwner)
{
    PanelWindow window;
    auto *panel = new QWidget;
    WindowOverlay::keepPanel(window.owner, panel, {}, Qt::AlignLeft | Qt::AlignTop, 0);
    QPointer<WindowOverlay> layer = WindowOverlay::of(panel);
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(layer->kind(), WindowOverlay::Kind::floating);
    EXPECT_TRUE(panel->isVisible());

    window.owner->hide();
    EXPECT_FALSE(layer->isVisible());
    window.owner->show();
    EXPECT_TRUE(layer->isVisible());

    // Deleting the owner dismisses and hides the layer at once. The layer object itself goes only
    // after posted events are delivered, which the QPointer then shows as null.
    delete window.owner;
    EXPECT_TRUE(layer->isDismissed());
    EXPECT_FALSE(layer->isVisible());
    test::deliverPostedEvents();
    EXPECT_TRUE(layer.isNull());
}

// An owner built before it is put in its window opens the layer in that window, once shown.
TEST(WindowOverlayTest, AKeptPanelOpensInTheWindowItsOwnerIsFirstShownIn)
{
    auto *owner = new QWidget;
    auto *panel = new QWidget;
    WindowOverlay::keepPanel(owner, panel, {}, Qt::AlignLeft | Qt::AlignTop, 0);
    // With no window yet there is no layer, and the panel waits as a child of the owner.
    EXPECT_EQ(WindowOverlay::of(panel), nullptr);
    EXPECT_EQ(panel->parentWidget(), owner);

    QWidget window;
    window.resize(400, 300);
    owner->setParent(&window);
    // The owner is hidden before the window is shown, so showing the window alone must not open
    // the layer.
    owner->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(WindowOverlay::of(panel), nullptr);
    EXPECT_FALSE(panel->isVisible());

    owner->show();
    WindowOverlay *layer = WindowOverlay::of(panel);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parentWidget(), &window);
    EXPECT_EQ(layer->size(), window.size());
    EXPECT_TRUE(panel->isVisible());
}

// Only the panel's box takes presses: on its shadow they reach the page's button beneath, as a
// user's presses beside the box do.
TEST(WindowOverlayTest, PressesOnAKeptPanelsShadowReachThePage)
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QList<QPushButton *> pressed;
    // A 6x8 grid of 50x50 buttons covers the 400x300 window, so every press on the page lands on
    // some button and records which one.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto *button = new QPushButton;
            button->setMinimumSize(1, 1);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            QObject::connect(
                button, &QPushButton::pressed, [&pressed, button] { pressed.append(button); });
            grid->addWidget(button, row, column);
        }
    }
    auto *owner = new QWidget(&window);
    // A zero-sized owner covers none of the page, so presses reach the grid buttons.
    owner->resize(0, 0);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *panel = new QWidget;
    panel->resize(120, 60);
    const BoxDecoration decoration{
        .color = Qt::white,
        .shadow = BoxShadow{.color = Qt::black, .blur = 16, .offset = QPointF(0, 4)}};
    WindowOverlay::keepPanel(owner, panel, decoration, Qt::AlignRight | Qt::AlignBottom, 40);
    ASSERT_NE(WindowOverlay::of(panel), nullptr);
    // The panel's box in window coordinates, where the clicks are sent.
    const QRect box(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    const QMargins shadow = decoration.outset();
    // The outsets must exceed 2 so that half of each one still lies outside the box.
    ASSERT_GT(shadow.left(), 2);
    ASSERT_GT(shadow.top(), 2);

    const struct
    {
        const char *name;
        QPoint at;
        bool reachesPage;
    } cases[] = {
        {"on the shadow left of the box",
         QPoint(box.left() - shadow.left() / 2, box.center().y()),
         true},
        {"on the shadow above the box",
         QPoint(box.center().x(), box.top() - shadow.top() / 2),
         true},
        {"on the shadow below the box",
         QPoint(box.center().x(), box.bottom() + shadow.bottom() / 2),
         true},
        {"inside the box", box.center(), false},
        {"on the box's edge", box.topLeft(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pressed.clear();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, c.at);
        // A press on the shadow reaches exactly one button, and it must be the button under the
        // point. A press on the box or its edge reaches none.
        EXPECT_EQ(pressed.size(), c.reachesPage ? 1 : 0);
        if (c.reachesPage && !pressed.isEmpty())
            EXPECT_TRUE(pressed.first()->geometry().contains(c.at));
    }
}

} // namespace
