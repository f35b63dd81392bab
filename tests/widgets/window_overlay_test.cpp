#include "support/await.h"
#include "widgets/window_overlay.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with a widget in it that keeps a panel over the page.
struct PanelWindow
{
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
             return QPoint((area.width() - panel.width()) / 2, margin);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow window;
        auto *panel = new QWidget;
        panel->resize(100, 50);
        WindowOverlay::keepPanel(window.owner, panel, {}, c.corner, margin);
        WindowOverlay *layer = WindowOverlay::of(panel);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(400, 300), panel->size()));

        window.window.resize(500, 350);
        test::waitUntil([&] { return layer->size() == QSize(500, 350); });
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(500, 350), panel->size()));

        panel->resize(120, 70);
        EXPECT_EQ(panel->pos(), c.topLeft(QSize(500, 350), panel->size()));
        // Input is taken where the panel now is, and nowhere else.
        EXPECT_TRUE(layer->mask().contains(panel->geometry()));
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
    EXPECT_EQ(WindowOverlay::of(panel), nullptr);
    EXPECT_EQ(panel->parentWidget(), owner);

    QWidget window;
    window.resize(400, 300);
    owner->setParent(&window);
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

} // namespace
