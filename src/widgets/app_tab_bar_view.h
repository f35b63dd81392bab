#pragma once

#include "widgets/tab_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Shows the page of the selected tab, and only that page: it is built when its tab becomes
// selected and deleted when another tab does, so it starts afresh each time. The switch is
// immediate. The controller is bound as AppTabBar binds its own.
class AppTabBarView final : public QWidget
{
    Q_OBJECT

public:
    using Child = std::function<QWidget *()>;
    // Given the view, as the context the page is built in.
    using Builder = std::function<QWidget *(QWidget *context)>;

    explicit AppTabBarView(TabController *controller = nullptr, QWidget *parent = nullptr);

    // The pages when children are given, whether or not builders are.
    void setChildren(QList<Child> children);
    void setBuilders(QList<Builder> builders);
    // Null follows the nearest DefaultTabController.
    void setController(TabController *controller);
    TabController *boundController() const { return m_bound; }
    int selectedIndex() const;
    // The page shown now, or null.
    QWidget *currentPage() const { return m_page; }

protected:
    bool event(QEvent *event) override;

private:
    void bind();
    void showSelectedPage(bool rebuild);
    QWidget *buildPage(int index);

    std::optional<QList<Child>> m_children;
    std::optional<QList<Builder>> m_builders;
    QPointer<TabController> m_controller;
    QPointer<TabController> m_bound;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QWidget> m_page;
    int m_pageIndex = -1;
};
