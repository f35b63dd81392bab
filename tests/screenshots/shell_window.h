#pragma once

#include "app.h"
#include "platform/platform_services.h"
#include "support/await.h"

#include <QMainWindow>
#include <QTest>

#include <stdexcept>

// The running shell in a main window of the size the pictures are taken at, once the engine is
// ready; the platform's main window while it lives.
class ShellWindow final
{
public:
    ShellWindow()
    {
        PlatformServices::setMainWindow(&m_window);
        m_app = new App;
        m_window.setCentralWidget(m_app);
        m_window.resize(1100, 700);
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            throw std::runtime_error("the shell's window was never exposed");
        test::waitUntil([this] { return m_app->engineReady(); });
    }
    ~ShellWindow() { PlatformServices::setMainWindow(nullptr); }
    ShellWindow(const ShellWindow &) = delete;
    ShellWindow &operator=(const ShellWindow &) = delete;

    QMainWindow &window() { return m_window; }
    App *app() const { return m_app; }

private:
    QMainWindow m_window;
    App *m_app = nullptr;
};
