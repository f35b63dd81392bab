/*
 * Keeps one page widget on screen for the selected tab of a TabController, rebuilding it whenever
 * the selection moves. bind() picks the controller (the one given, else the nearest
 * DefaultTabController) and wires its changed and destroyed signals to showSelectedPage(). It runs
 * again on parent changes and shows, because the nearest default can change. showSelectedPage()
 * drops the old page and asks buildPage() for the new one, which prefers the children list over
 * the builders list.
 */
#include "widgets/app_tab_bar_view.h"

#include "core/logging/logger.h"
#include "widgets/default_tab_controller.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

const Logger &appTabBarViewLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

} // namespace

AppTabBarView::AppTabBarView(TabController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without a controller the view stays unbound until a show or parent change reaches event(),
    // where an ancestor DefaultTabController can be found.
    if (m_controller)
        bind();
}

void AppTabBarView::setChildren(QList<Child> children)
{
    m_children = std::move(children);
    showSelectedPage(true);
}

void AppTabBarView::setBuilders(QList<Builder> builders)
{
    m_builders = std::move(builders);
    // Builders only matter when no children are set, so a page built from children is left alone.
    if (!m_children)
        showSelectedPage(true);
}

void AppTabBarView::setController(TabController *controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    bind();
}

int AppTabBarView::selectedIndex() const
{
    // With no bound controller the first tab counts as selected.
    return m_bound ? m_bound->index() : 0;
}

void AppTabBarView::bind()
{
    TabController *target = m_controller ? m_controller.data()
                                         : DefaultTabController::maybeOf(this);
    // Rebinding the same controller keeps its connections and the current page.
    if (target == m_bound)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_bound = target;
    if (target) {
        m_connections = {
            connect(target, &TabController::changed, this, [this] { showSelectedPage(false); }),
            // Not while the controller is being destroyed: that may be part of tearing down
            // the whole window.
            connect(
                target,
                &QObject::destroyed,
                this,
                [this] { showSelectedPage(false); },
                Qt::QueuedConnection),
        };
    }
    showSelectedPage(false);
}

QWidget *AppTabBarView::buildPage(int index)
{
    try {
        if (m_children) {
            if (index < m_children->size() && (*m_children)[index])
                return (*m_children)[index]();
        } else if (m_builders) {
            if (index < m_builders->size() && (*m_builders)[index])
                return (*m_builders)[index](this);
        } else {
            return nullptr;
        }
        appTabBarViewLog().warning(QStringLiteral("A tab view has no page for tab %1").arg(index));
    } catch (const std::exception &e) {
        appTabBarViewLog().severe(QStringLiteral("Building the page of tab %1 failed").arg(index),
                                  LogError::fromException(e));
    }
    return nullptr;
}

void AppTabBarView::showSelectedPage(bool rebuild)
{
    const int index = selectedIndex();
    // A change signal that leaves the index where it was keeps the page and its state; setChildren
    // and setBuilders pass rebuild to replace it anyway.
    if (!rebuild && index == m_pageIndex)
        return;
    if (m_page) {
        // The switch may have been asked for from inside the old page.
        m_page->hide();
        layout()->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_pageIndex = index;
    m_page = buildPage(index);
    if (m_page) {
        layout()->addWidget(m_page);
        m_page->show();
    }
}

bool AppTabBarView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        bind();
    return QWidget::event(event);
}
