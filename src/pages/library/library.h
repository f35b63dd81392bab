#pragma once

#include <QWidget>

class AppTabBar;
class AppTabBarView;
class TabController;

// The library page: one tab per kind of library entry (effect mixes, effects, colour schemes),
// each a list with its editor. Only the selected tab is built, and switching asks the open
// editor's unsaved-changes guard first.
class Library final : public QWidget
{
    Q_OBJECT

public:
    explicit Library(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_tabBar; }
    AppTabBarView *tabView() const { return m_tabView; }
    TabController *tabController() const { return m_tabController; }

private:
    QWidget *buildTabs();
    QWidget *buildContent();

    TabController *m_tabController = nullptr;
    AppTabBar *m_tabBar = nullptr;
    AppTabBarView *m_tabView = nullptr;
};
