#pragma once

#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "data/signal_history.h"
#include "support/await.h"
#include "theme/app_material.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace bench {

// The shell around a page, shown: navigation, the signal history fed by the engine, the menu and
// the surface, with an empty page that an editor goes into.
class ShellWindow final
{
public:
    ShellWindow()
        : m_page(new QWidget)
        , m_window(std::make_unique<AppNavigation>(
              new SignalHistory(new AppMenu(new AppMaterial(m_page)))))
    {
        auto *column = new QVBoxLayout(m_page);
        column->setContentsMargins(0, 0, 0, 0);
        m_window->resize(1200, 900);
        m_window->show();
        test::waitUntil([this] { return m_window->isVisible(); });
    }

    QWidget *page() const { return m_page; }

private:
    QWidget *m_page;
    std::unique_ptr<AppNavigation> m_window;
};

} // namespace bench
