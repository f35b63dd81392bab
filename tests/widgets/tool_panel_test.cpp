#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/tool_panel.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"
#include "widgets/window_overlay.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

constexpr int regionMargin = 50;
// Light, so that the dark panel and its shadow stand out.
constexpr QRgb toolPanelPageColor = 0xFFC0C0C0;
const QSizeF panelSize(200, 250);

QLabel *content(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("content"));
    return label;
}

// A window whose whole area, less a margin of 50, is the region that confines the panels;
// anchors are placed at fixed window positions inside the region.
class ToolPanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(regionMargin, regionMargin, regionMargin, regionMargin);
        m_region = new QWidget;
        column->addWidget(m_region);
        m_window = std::make_unique<AppMaterial>(page, QColor::fromRgba(toolPanelPageColor));
        m_window->resize(800, 600);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // An anchor at `at` in window coordinates, with its builder; the anchor is what a page's
    // tap handler hands to the controller.
    QWidget *anchorAt(QPoint at, bool bounded = true, const QString &title = QStringLiteral("Color"))
    {
        auto *anchor = new QWidget;
        anchor->setFixedSize(20, 20);
        auto *builder = new ToolPanelBuilder(
            title,
            [title] { return content(title + QStringLiteral(" content")); },
            anchor,
            bounded ? m_region.data() : nullptr,
            panelSize,
            m_region);
        builder->setGeometry(QRect(m_region->mapFrom(m_window.get(), at), QSize(20, 20)));
        builder->show();
        return anchor;
    }

    static ToolPanelBuilder *builderOf(const QWidget *anchor)
    {
        return ToolPanel::of(anchor).builder();
    }

    static QPoint panelAt(const QWidget *anchor)
    {
        const QWidget *panel = builderOf(anchor)->panel();
        return panel ? panel->pos() : QPoint(-1, -1);
    }

    // Drags the title bar of the anchor's open panel by `delta`, in two moves.
    static void dragTitleBar(const QWidget *anchor, QPoint delta)
    {
        QWidget *panel = builderOf(anchor)->panel();
        QWidget *bar = panel->childAt(QPoint(int(panelSize.width()) / 2, 10));
        ASSERT_NE(bar, nullptr);
        const QPointF start(500, 500);
        const auto send = [bar](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
            const QPointF local = bar->mapFromGlobal(global);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton
                                                                     : Qt::LeftButton;
            QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPointF(delta) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPointF(delta), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPointF(delta), Qt::NoButton);
    }

    void resizeWindow(QSize size)
    {
        m_window->resize(size);
        // The builders measure the region once the window's layouts have placed it.
        const QRectF region(QPointF(regionMargin, regionMargin),
                            size - 2 * QSize(regionMargin, regionMargin));
        test::waitUntil([&] {
            const QRectF placed(m_region->mapTo(m_window.get(), QPoint(0, 0)), m_region->size());
            const auto builders = m_window->findChildren<ToolPanelBuilder *>();
            return placed == region
                && std::all_of(builders.begin(), builders.end(), [&](ToolPanelBuilder *builder) {
                       return !builder->bounds() || *builder->bounds() == region;
                   });
        });
    }

    // Deletes hidden panels, which go later so that a click inside one can finish.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<AppMaterial> m_window;
    QPointer<QWidget> m_region;
};

TEST_F(ToolPanelTest, OpensAtTheAnchorKeptInsideTheRegion)
{
    // The region spans (50, 50) to (750, 550) in the 800 x 600 window; the panel is 200 x 250.
    const struct
    {
        const char *name;
        QSize window;
        QPoint anchor;
        bool bounded;
        QPoint expected;
    } cases[] = {
        {"room everywhere", {800, 600}, {100, 100}, true, {100, 100}},
        {"near the right edge: right edges touch", {800, 600}, {700, 100}, true, {550, 100}},
        {"near the bottom edge", {800, 600}, {100, 500}, true, {100, 300}},
        {"near the bottom-right corner", {800, 600}, {730, 530}, true, {550, 300}},
        {"exactly fits at the anchor", {800, 600}, {550, 300}, true, {550, 300}},
        // 150 x 150: narrower and lower than the panel, which is pinned to the top-left.
        {"region smaller than the panel", {250, 250}, {60, 60}, true, {50, 50}},
        {"no region", {800, 600}, {700, 500}, false, {700, 500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resizeWindow(c.window);
        QWidget *anchor = anchorAt(c.anchor, c.bounded);
        ToolPanel::of(anchor).show();
        EXPECT_EQ(panelAt(anchor), c.expected);
        EXPECT_EQ(builderOf(anchor)->panel()->size(), panelSize.toSize());
        delete builderOf(anchor);
    }
}

TEST_F(ToolPanelTest, DraggingStopsAtTheRegionAndShowingAgainReturnsToTheAnchor)
{
    QWidget *anchor = anchorAt({300, 200});
    ToolPanel::of(anchor).show();
    dragTitleBar(anchor, {40, 30});
    EXPECT_EQ(panelAt(anchor), QPoint(340, 230));

    dragTitleBar(anchor, {-1000, -1000});
    EXPECT_EQ(panelAt(anchor), QPoint(regionMargin, regionMargin));
    dragTitleBar(anchor, {1000, 1000});
    EXPECT_EQ(panelAt(anchor), QPoint(550, 300));

    ToolPanel::of(anchor).show();
    EXPECT_EQ(panelAt(anchor), QPoint(300, 200));
}

TEST_F(ToolPanelTest, ResizingTheWindowMovesAnOpenPanelBackInside)
{
    QWidget *anchor = anchorAt({500, 150});
    ToolPanel::of(anchor).show();
    ASSERT_EQ(panelAt(anchor), QPoint(500, 150));

    // The region becomes (50, 50) to (550, 350).
    resizeWindow({600, 400});
    EXPECT_EQ(panelAt(anchor), QPoint(350, 100));

    // Smaller than the panel: pinned to the region's left and top edges.
    resizeWindow({250, 250});
    EXPECT_EQ(panelAt(anchor), QPoint(regionMargin, regionMargin));
}

TEST_F(ToolPanelTest, ControllerKeepsOnePanelOpen)
{
    QWidget *first = anchorAt({100, 100}, true, QStringLiteral("First"));
    QWidget *second = anchorAt({300, 100}, true, QStringLiteral("Second"));
    ToolPanelController controller;

    controller.show(first);
    EXPECT_TRUE(builderOf(first)->isPanelShown());
    controller.show(second);
    EXPECT_FALSE(builderOf(first)->isPanelShown());
    EXPECT_TRUE(builderOf(second)->isPanelShown());
    ASSERT_TRUE(controller.current().has_value());
    EXPECT_EQ(controller.current()->builder(), builderOf(second));

    // Closed with its own button, behind the controller's back: opening another still works.
    QTest::mouseClick(builderOf(second)->panel()->findChild<AppIconButton *>(), Qt::LeftButton);
    EXPECT_FALSE(builderOf(second)->isPanelShown());
    controller.show(first);
    EXPECT_TRUE(builderOf(first)->isPanelShown());
    EXPECT_FALSE(builderOf(second)->isPanelShown());

    controller.hide();
    EXPECT_FALSE(builderOf(first)->isPanelShown());
    EXPECT_FALSE(controller.current().has_value());
    controller.hide();
}

TEST_F(ToolPanelTest, ContentExistsOnlyWhileShown)
{
    QWidget *anchor = anchorAt({100, 100});
    ToolPanelBuilder *builder = builderOf(anchor);
    ToolPanel::of(anchor).show();
    const QPointer<QLabel> first = builder->panel()->findChild<QLabel *>(QStringLiteral("content"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->text(), QStringLiteral("Color content"));
    // Widgets inside the panel find the builder it belongs to.
    EXPECT_EQ(ToolPanel::of(first).builder(), builder);

    builder->setBuilder([] { return content(QStringLiteral("rebuilt")); });
    settle();
    EXPECT_TRUE(first.isNull());
    const auto *rebuilt = builder->panel()->findChild<QLabel *>(QStringLiteral("content"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->text(), QStringLiteral("rebuilt"));
    EXPECT_TRUE(rebuilt->isVisible());

    ToolPanel::of(anchor).hide();
    settle();
    EXPECT_FALSE(builder->isPanelShown());
    EXPECT_TRUE(m_window->findChildren<QLabel *>().isEmpty());
    ToolPanel::of(anchor).hide();

    // A builder that goes takes its panel with it.
    ToolPanel::of(anchor).show();
    const QPointer<QWidget> panel = builder->panel();
    delete builder;
    settle();
    EXPECT_TRUE(panel.isNull());
}

// The panel floats over the page without covering it: presses beside the panel reach the page,
// and a dialog opened later covers the panel too.
TEST_F(ToolPanelTest, FloatsAbovePageAndBelowALaterDialog)
{
    QWidget *anchor = anchorAt({120, 90});
    ToolPanel::of(anchor).show();
    QWidget *panel = builderOf(anchor)->panel();
    const QPoint middle = panel->geometry().center();
    const auto isInPanel = [&](const QWidget *widget) {
        return widget == panel || panel->isAncestorOf(widget);
    };
    EXPECT_TRUE(isInPanel(m_window->childAt(middle)));
    const QWidget *beside = m_window->childAt(panel->geometry().topRight() + QPoint(40, 0));
    EXPECT_FALSE(beside && WindowOverlay::of(beside));

    showAppDialog(new QWidget, m_region, {.width = 600, .height = 500});
    QWidget *above = m_window->childAt(middle);
    ASSERT_NE(above, nullptr);
    EXPECT_NE(AppDialog::of(above), nullptr);
    ToolPanel::of(anchor).show();
    EXPECT_NE(AppDialog::of(m_window->childAt(middle)), nullptr);
}

TEST_F(ToolPanelTest, LookupWithoutABuilderFails)
{
    EXPECT_THROW(ToolPanel::of(m_region), std::logic_error);
    ToolPanelController controller;
    EXPECT_THROW(controller.show(m_region), std::logic_error);
}

// A dark box with rounded corners and a shadow, its title and close button in a bar 35 high.
TEST_F(ToolPanelTest, ThePanelIsADarkRoundedBoxWithItsTitleBarOnTop)
{
    QWidget *anchor = anchorAt({120, 90});
    ToolPanel::of(anchor).show();
    const QWidget *panel = builderOf(anchor)->panel();
    ASSERT_NE(panel, nullptr);
    const QRect box(panel->mapTo(m_window.get(), QPoint(0, 0)), panel->size());
    ASSERT_EQ(box.size(), panelSize.toSize());

    const QImage image = test::render(m_window.get());
    EXPECT_EQ(image.pixel(box.right() - 6, box.bottom() - 6), ToolPanelBuilder::panelColor);
    EXPECT_EQ(image.pixel(box.left() + 6, box.top() + 2), ToolPanelBuilder::panelColor);
    // The corner is rounded off; the shadow darkens the page around the box.
    EXPECT_NE(image.pixel(box.topLeft()), ToolPanelBuilder::panelColor);
    EXPECT_NE(image.pixel(box.right() + 3, box.center().y()), toolPanelPageColor);
    EXPECT_EQ(image.pixel(box.right() + 40, box.center().y()), toolPanelPageColor);

    const auto *title = panel->findChild<AppLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Color"));
    const auto *close = panel->findChild<AppIconButton *>();
    ASSERT_NE(close, nullptr);
    for (const QWidget *part : std::initializer_list<const QWidget *>{title, close}) {
        const QRect inPanel(part->mapTo(panel, QPoint(0, 0)), part->size());
        EXPECT_LE(inPanel.bottom(), ToolPanelBuilder::titleBarHeight)
            << part->metaObject()->className();
    }
    const auto *body = panel->findChild<QLabel *>(QStringLiteral("content"));
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->mapTo(panel, QPoint(0, 0)).y(), ToolPanelBuilder::titleBarHeight);
}

} // namespace
