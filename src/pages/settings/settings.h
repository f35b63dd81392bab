#pragma once

#include "data/settings_tab.h"

#include <QList>
#include <QWidget>

class AppTabBar;
class AppTabBarView;
class QLabel;
class TabController;

// The page behind the rail's Settings destination: a centred row of tabs above the selected
// tab's content. It opens on the tab of a request pending in settingsRequest() and follows every
// later request while it is shown, consuming each one. Switching tabs does not ask the
// navigation guard.
class Settings final : public QWidget
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);

    TabController *tabController() const { return m_tabController; }
    AppTabBar *tabBar() const { return m_tabBar; }
    // The content of the selected tab.
    QWidget *currentContent() const;

private:
    void handleSettingsRequest();
    void buildSettingsTabs();
    QWidget *buildContent(SettingsTab tab) const;
    void retranslate();

    SettingsTab m_initialTab = SettingsTab::audio;
    QList<SettingsTab> m_tabs;
    TabController *m_tabController = nullptr;
    AppTabBar *m_tabBar = nullptr;
    AppTabBarView *m_view = nullptr;
    QList<QLabel *> m_tabLabels;
};
