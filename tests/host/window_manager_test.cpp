/*
 * Tests the WindowManager that PlatformServices hands out for the registered main window. The
 * first test checks sizing against a minimum, clamping to the screen's available area, centring
 * and showing. The second destroys the window while the manager still exists: ensureInitialized
 * must then throw std::logic_error, and every other call must return without throwing or acting.
 */
#include "platform/platform_services.h"
#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(WindowManagerTest, SizesCentresAndShowsTheRegisteredWindow)
{
    QMainWindow window;
    PlatformServices::setMainWindow(&window);
    // The manager is taken while the window is registered and used for every step after, including
    // those after the window is gone.
    const WindowManager manager = PlatformServices::windowManager();

    EXPECT_NO_THROW(manager.ensureInitialized());
    EXPECT_FALSE(manager.isVisible());

    manager.setMinimumSize(QSizeF(500, 400));
    manager.setSize(QSizeF(300.4, 450.6));
    EXPECT_EQ(window.minimumSize(), QSize(500, 400));
    // Width 300.4 is below the 500 minimum, so it stays at 500; height 450.6 rounds to 451.
    EXPECT_EQ(window.size(), QSize(500, 451));
    // The screen's available area bounds the window, frame included; the minimum still applies.
    const QRect available = window.screen()->availableGeometry();
    manager.setSize(QSizeF(300, available.height() + 2000));
    EXPECT_EQ(window.width(), 500);
    EXPECT_EQ(window.frameGeometry().height(), available.height());

    manager.center();
    // Allowed one pixel either way, since halving an odd difference in sizes rounds.
    EXPECT_LE((window.frameGeometry().center() - available.center()).manhattanLength(), 1);

    manager.show();
    manager.focus();
    EXPECT_TRUE(manager.isVisible());
    // The window is a local destroyed at the end of the test, so it is unregistered before then
    // and later tests do not see it.
    PlatformServices::setMainWindow(nullptr);
}

TEST(WindowManagerTest, WindowThatIsGoneIsLeftAloneButNotInitialised)
{
    auto window = std::make_unique<QMainWindow>();
    PlatformServices::setMainWindow(window.get());
    const WindowManager manager = PlatformServices::windowManager();
    // The window is destroyed after the manager was taken, so the registry alone must notice it is
    // gone.
    window.reset();

    EXPECT_EQ(PlatformServices::mainWindow(), nullptr);
    EXPECT_THROW(manager.ensureInitialized(), std::logic_error);
    EXPECT_FALSE(manager.isVisible());
    EXPECT_NO_THROW({
        manager.setSize(QSizeF(800, 600));
        manager.center();
        manager.show();
        manager.focus();
    });
}

} // namespace
