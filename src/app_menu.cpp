/*
 * Builds a menu bar of four menus and keeps it as a hidden child until the widget is first shown
 * inside a QMainWindow, which then takes it as its menu bar. Every action and menu title is
 * created with empty text and gets its words from retranslate, which runs again whenever the
 * locale changes. Save follows the callback held as SaveActionHolder, and About either switches
 * the rail to the settings page's About tab or, where no rail exists, opens a small message box.
 */
#include "app_menu.h"

#include "app_rail.h"
#include "core/detached_task.h"
#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "data/settings_request.h"
#include "data/updates/app_updates.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// The update-check action has no member pointer, so retranslate finds it again by this object
// name.
const auto checkForUpdatesActionName = QStringLiteral("checkForUpdates");

} // namespace

AppMenu::AppMenu(QWidget *child, QWidget *parent)
    : SaveActionHolder(child, parent)
{
    // The order matters: retranslate and updateSaveAction dereference the actions that buildMenus
    // creates, and the save action gets its enabled state before any change signal can arrive.
    buildMenus();
    retranslate();
    updateSaveAction();
    connect(this, &SaveActionHolder::saveCallbackChanged, this, &AppMenu::updateSaveAction);
    connect(&AppLocalizations::notifier(),
            &LocaleNotifier::localeChanged,
            this,
            &AppMenu::retranslate);
}

AppMenu::~AppMenu()
{
    // The main window owns the bar once it shows it; it must not outlive the menu's handlers.
    delete m_menuBar;
}

QList<QKeySequence> AppMenu::quitShortcuts()
{
    // keyBindings can return an empty list on platforms that bind nothing to Quit, so the menu
    // never ends up without a shortcut.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty())
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return keys;
}

AppMenu *AppMenu::of(const QWidget *widget)
{
    return findProvider<AppMenu>(widget);
}

void AppMenu::buildMenus()
{
    // Kept hidden here until the main window takes it.
    m_menuBar = new QMenuBar(this);
    m_menuBar->hide();
    // Dark like the rest of the window, not in the host window's system colours.
    m_menuBar->setPalette(AppMaterial::themeData().palette());

    // The About and Quit roles let Qt move these actions to where the platform expects them.
    m_appMenu = m_menuBar->addMenu(QStringLiteral("Kelvora"));
    m_aboutAction = m_appMenu->addAction(QString(), this, &AppMenu::showAbout);
    m_aboutAction->setMenuRole(QAction::AboutRole);
    auto *checkAction = m_appMenu->addAction(QString(), this, [this] {
        // With no AppUpdates provider above the menu the click does nothing; a check that fails is
        // only logged, not shown.
        if (AppUpdates *updates = AppUpdates::of(this))
            runDetached(updates->checkForUpdates(),
                        Logger::get(QStringLiteral("kelvora.menu")),
                        QStringLiteral("The update check did not complete"));
    });
    checkAction->setObjectName(checkForUpdatesActionName);
    m_appMenu->addSeparator();
    // Quit asks the application to quit, and AppLifecycle holds that request back until the engine
    // has shut down.
    m_quitAction = m_appMenu->addAction(QString(), qApp, &QCoreApplication::quit);
    m_quitAction->setMenuRole(QAction::QuitRole);
    m_quitAction->setShortcuts(quitShortcuts());
    // From any window of the application, such as the About box.
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);

    m_fileMenu = m_menuBar->addMenu(QString());
    // The action runs whatever callback is held at the moment of the click, and updateSaveAction
    // keeps it disabled while none is set.
    m_saveAction = m_fileMenu->addAction(QString(), this, &SaveActionHolder::runSaveCallback);
    m_saveAction->setShortcut(QKeySequence::Save);

    m_viewMenu = m_menuBar->addMenu(QString());
    // Toggles on the top-level window, so a second press brings it back to normal size.
    m_fullScreenAction = m_viewMenu->addAction(QString(), this, [this] {
        QWidget *window = this->window();
        if (window->isFullScreen())
            window->showNormal();
        else
            window->showFullScreen();
    });
    m_fullScreenAction->setShortcut(QKeySequence::FullScreen);

    m_windowMenu = m_menuBar->addMenu(QString());
    m_minimizeAction = m_windowMenu->addAction(QString(), this, [this] {
        window()->showMinimized();
    });
    m_minimizeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_zoomAction = m_windowMenu->addAction(QString(), this, [this] {
        QWidget *window = this->window();
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    });
}

void AppMenu::retranslate()
{
    // Looked up on every call, so a locale change yields the new texts.
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_aboutAction->setText(l10n.aboutKelvora());
    if (auto *checkAction = m_appMenu->findChild<QAction *>(checkForUpdatesActionName))
        checkAction->setText(l10n.checkForUpdates());
    m_quitAction->setText(l10n.quitKelvora());
    m_fileMenu->setTitle(l10n.file());
    m_saveAction->setText(l10n.save());
    m_viewMenu->setTitle(l10n.view());
    m_fullScreenAction->setText(l10n.toggleFullScreen());
    m_windowMenu->setTitle(l10n.window());
    m_minimizeAction->setText(l10n.minimize());
    m_zoomAction->setText(l10n.zoom());
}

void AppMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *mainWindow = qobject_cast<QMainWindow *>(window());
    // A repeated show finds its own bar already installed and changes nothing; outside a
    // QMainWindow the bar stays hidden.
    if (mainWindow && m_menuBar && mainWindow->menuWidget() != m_menuBar) {
        mainWindow->setMenuBar(m_menuBar);
        m_menuBar->show();
    }
}

void AppMenu::updateSaveAction()
{
    m_saveAction->setEnabled(hasSaveCallback());
}

void AppMenu::showAbout()
{
    // The About tab of the settings page, where the pages are; the box only where they are not,
    // as when the engine could not start.
    if (auto *rail = findChild<AppRail *>()) {
        // The About tab is stored as the settings request first and the rail is then asked to
        // switch; navigation may still refuse the switch, and a failure is only logged.
        settingsRequest().setValue(SettingsRequest(SettingsTab::about));
        runDetached(rail->selectDestinationById(QStringLiteral("settings")),
                    Logger::get(QStringLiteral("kelvora.menu")),
                    QStringLiteral("The About tab could not be opened"));
        return;
    }
    auto *box = new QMessageBox(QMessageBox::NoIcon,
                                AppLocalizations::of(this).aboutKelvora(),
                                QStringLiteral("Kelvora %1").arg(PlatformServices::version()),
                                QMessageBox::Ok,
                                window());
    // The box belongs to the window and deletes itself once closed, so repeated clicks leave
    // nothing behind.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: it must not keep Quit from reaching the main window's menu.
    box->setWindowModality(Qt::NonModal);
    box->show();
}
