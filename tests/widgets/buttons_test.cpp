/*
 * Tests the application's buttons inside a shown AppMaterial window: AppButton fills by style and
 * state, clicks by mouse and Space, cursors, AppIconButton's hover highlight, hit area and glow,
 * the link button, and the pulldown menu. Each test adds widgets through place(), which shows the
 * window on first use and waits for it to be exposed. Pixels are read from test::render images or
 * from the window itself.
 */
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_link_button.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/material_icons.h"

#include <QEnterEvent>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Controls on the page background in a shown window, so they are laid out, painted and
// reachable by the mouse.
class ButtonsTest : public ::testing::Test
{
protected:
    // Fonts are loaded once for the suite, before any widget is laid out or painted.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // A fresh window for each test keeps one test's widgets out of the next test's layout.
        m_window = std::make_unique<AppMaterial>(nullptr,
                                                 QColor::fromRgba(AppTheme::baseBackground));
        m_window->layout()->setContentsMargins(20, 20, 20, 20);
    }

    template<class W>
    W *place(W *widget)
    {
        m_window->layout()->addWidget(widget);
        // Only the first placement shows the window; later widgets join the layout of the shown
        // window.
        if (!m_window->isVisible()) {
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return widget;
    }

    static void hover(QWidget *widget)
    {
        // The enter event is sent directly rather than moving the mouse, so hovering does not
        // depend on where the real pointer is.
        const QPointF at(2, 2);
        QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &enter);
    }

    std::unique_ptr<AppMaterial> m_window;
};

TEST_F(ButtonsTest, ButtonFillFollowsStyleAndState)
{
    const struct
    {
        AppButtonStyle style;
        bool enabled;
        // The ARGB colour expected at the button's top middle; every disabled style shares the
        // same grey as the enabled secondary button.
        QRgb fill;
    } cases[] = {
        {AppButtonStyle::primary, true, 0xFF9C27B0},
        {AppButtonStyle::destructive, true, 0xFFEF5552},
        {AppButtonStyle::secondary, true, 0xFF353535},
        {AppButtonStyle::primary, false, 0xFF353535},
        {AppButtonStyle::destructive, false, 0xFF353535},
        {AppButtonStyle::secondary, false, 0xFF353535},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << " enabled " << c.enabled);
        auto *button = place(new AppButton(QStringLiteral("OK"), c.style));
        button->setEnabled(c.enabled);
        // At rest: wherever the test pointer is, the fill is checked without the hover overlay.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // Sampled two pixels below the top edge at the horizontal middle, above the label text.
        EXPECT_EQ(test::render(button).pixel(button->width() / 2, 2), c.fill);
        // Deleting the button frees the layout for the next case's button.
        delete button;
    }
}

TEST_F(ButtonsTest, ButtonClicksOnlyWhileEnabled)
{
    auto *button = place(new AppButton(QStringLiteral("Add"), AppButtonStyle::primary));
    QSignalSpy clicked(button, &AppButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    // Space on a focused button also clicks, so two clicks are expected.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    // A disabled button keeps no cursor of its own.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor));
}

TEST_F(ButtonsTest, IconButtonHighlightsOnHoverOnlyWhileEnabled)
{
    auto *button = place(new AppIconButton(new AppIcon(MaterialIcons::add)));
    const QPoint corner(2, 2);
    EXPECT_EQ(test::render(button).pixel(corner), AppTheme::baseBackground);

    hover(button);
    // White at alpha 13 over the 0x28 grey.
    const QRgb highlighted = test::render(button).pixel(corner);
    // Expected red channel: 40 + round(215 × 13 / 255) = 40 + round(10.96) = 51.
    EXPECT_EQ(qRed(highlighted), 40 + qRound((255 - 40) * 13 / 255.0));

    QSignalSpy clicked(button, &AppIconButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicked.count(), 1);

    button->setEnabled(false);
    hover(button);
    EXPECT_EQ(test::render(button).pixel(corner), AppTheme::baseBackground);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ButtonsTest, IconButtonTakesTapsOnItsChildAndPadding)
{
    auto *icon = new AppIcon(MaterialIcons::add);
    auto *button = place(new AppIconButton(icon));
    // The icon gets five pixels of padding on each side.
    EXPECT_EQ(button->size(), icon->size() + QSize(10, 10));
    QSignalSpy clicked(button, &AppIconButton::clicked);
    // (1, 1) lies in the padding, outside the icon child.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(button, Qt::LeftButton, {}, icon->geometry().center());
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ButtonsTest, GlowRunsOnlyWhileOnAndShown)
{
    auto *button = place(new AppIconButton(new AppIcon(MaterialIcons::add)));
    EXPECT_FALSE(button->isGlowing());
    button->setGlow(true);
    EXPECT_TRUE(button->isGlowing());
    EXPECT_NE(button->graphicsEffect(), nullptr);

    // Hiding pauses the glow and showing resumes it while it is still switched on.
    button->hide();
    EXPECT_FALSE(button->isGlowing());
    button->show();
    EXPECT_TRUE(button->isGlowing());

    button->setGlow(false);
    EXPECT_FALSE(button->isGlowing());
    EXPECT_EQ(button->graphicsEffect(), nullptr);
}

TEST_F(ButtonsTest, GlowBrightensAroundTheButton)
{
    auto *button = place(new AppIconButton(new AppIcon(MaterialIcons::add)));
    button->setGlow(true);
    // Three pixels above the button's top edge at its middle, in window coordinates, since
    // geometry() is relative to the window.
    const QPoint besideButton = button->geometry().topLeft() + QPoint(button->width() / 2, -3);
    const auto glowAt = [&] { return qRed(test::render(m_window.get()).pixel(besideButton)); };
    // Polls because the glow may take time to appear, until the red channel rises above the
    // background's 40.
    EXPECT_TRUE(QTest::qWaitFor([&] { return glowAt() > 40; }));
}

TEST_F(ButtonsTest, LinkButtonClicksWithTheHandCursor)
{
    auto *link = place(new AppLinkButton(QStringLiteral("Join our Discord")));
    QSignalSpy clicked(link, &AppLinkButton::clicked);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());
}

TEST_F(ButtonsTest, PulldownOpensItsItemsAndRunsTheChosenOne)
{
    QStringList ran;
    auto *pulldown = place(new AppPulldownButton({
        {QStringLiteral("Rename"), [&] { ran << QStringLiteral("rename"); }},
        {QStringLiteral("Delete"), [&] { ran << QStringLiteral("delete"); }},
    }));
    QTest::mouseClick(pulldown->button(), Qt::LeftButton);
    QMenu *menu = pulldown->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Rename"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Delete"));

    // The action is triggered directly; only its handler's effect is checked.
    menu->actions()[1]->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("delete")});
}

TEST_F(ButtonsTest, PulldownOpensOnEveryPressEvenEmpty)
{
    auto *pulldown = place(new AppPulldownButton());
    pulldown->openMenu();
    // A QPointer becomes null if the first menu is deleted when the next one opens.
    QPointer<QMenu> first = pulldown->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->actions().isEmpty());

    pulldown->openMenu();
    ASSERT_NE(pulldown->menu(), nullptr);
    EXPECT_TRUE(pulldown->menu()->isVisible());
    // Either outcome passes: the first menu deleted, or merely hidden behind the new one.
    EXPECT_TRUE(!first || !first->isVisible());
}

} // namespace
