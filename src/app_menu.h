#pragma once

#include "app_services/save_action_holder.h"

#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

// Puts the application's menu bar on the main window. File > Save (Ctrl+S) runs the handler this
// menu holds as the pages' SaveActionHolder and is enabled exactly while one is set.
class AppMenu final : public SaveActionHolder
{
    Q_OBJECT

public:
    explicit AppMenu(QWidget *child, QWidget *parent = nullptr);
    ~AppMenu() override;

    // The platform's Quit keys, or Ctrl+Q where the platform names none.
    static QList<QKeySequence> quitShortcuts();

    // The nearest AppMenu above the widget, or null (callers then do nothing).
    static AppMenu *of(const QWidget *widget);

    QMenuBar *menuBar() const { return m_menuBar; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *quitAction() const { return m_quitAction; }
    QAction *aboutAction() const { return m_aboutAction; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void retranslate();
    void updateSaveAction();
    void showAbout();

    QPointer<QMenuBar> m_menuBar;
    QMenu *m_appMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_fullScreenAction = nullptr;
    QAction *m_minimizeAction = nullptr;
    QAction *m_zoomAction = nullptr;
};
