#pragma once

#include "core/single_child_provider.h"

#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

// Puts the application's menu bar on the main window and holds the current Save handler, which
// an editor with unsaved changes sets and clears. File > Save (Ctrl+S) is enabled exactly while
// a handler is set.
class AppMenu final : public SingleChildProvider
{
    Q_OBJECT

public:
    using SaveCallback = std::function<void()>;

    explicit AppMenu(QWidget *child, QWidget *parent = nullptr);
    ~AppMenu() override;

    // The platform's Quit keys, or Ctrl+Q where the platform names none.
    static QList<QKeySequence> quitShortcuts();

    // The nearest AppMenu above the widget, or null (callers then do nothing).
    static AppMenu *of(const QWidget *widget);

    // Replaces the handler. It belongs to `owner` (required) and is dropped when the owner is
    // destroyed, so Save can never call into an editor that has gone.
    void setSaveCallback(QObject *owner, SaveCallback callback);
    // Drops the handler; Save becomes disabled.
    void reset();
    // Drops the handler only when `owner` set it.
    void reset(const QObject *owner);
    bool hasSaveCallback() const;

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
    void runSaveCallback();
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
    SaveCallback m_saveCallback;
    QPointer<QObject> m_saveOwner;
    QMetaObject::Connection m_ownerConnection;
};
