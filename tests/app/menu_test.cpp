/*
 * Tests for the application menu: the Save action is enabled only while a live handler is set,
 * Ctrl+Q reaches Quit from the page, a dialog or the About box, the update item runs a manual
 * check, the menu titles follow the current language, and the menu bar leaves the window with the
 * menu. Most tests share one fixture in which an AppMenu wraps a page inside a main window; tests
 * that need another setup build their own.
 */
#include "app_menu.h"
#include "data/updates/app_updates.h"
#include "l10n/app_localizations.h"
#include "startup_failure.h"
#include "support/await.h"
#include "widgets/app_dialog.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The locale is set to English first, so the texts the tests compare are the English ones; saves
// counts handler runs.
class Menu : public ::testing::Test
{
protected:
    Menu()
    {
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        page = new QWidget;
        menu = new AppMenu(page);
        window.setCentralWidget(menu);
    }

    QMainWindow window;
    QWidget *page = nullptr;
    AppMenu *menu = nullptr;
    int saves = 0;
};

TEST_F(Menu, SaveIsEnabledExactlyWhileAHandlerIsSet)
{
    QAction *save = menu->saveAction();
    // With no handler the action starts disabled, and triggering a disabled action runs nothing.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
    save->trigger();
    EXPECT_EQ(saves, 0);

    QObject editor;
    menu->setSaveCallback(&editor, [this] { ++saves; });
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_EQ(saves, 1);

    // reset() drops the handler and disables the action again.
    menu->reset();
    EXPECT_FALSE(save->isEnabled());
    save->trigger();
    EXPECT_EQ(saves, 1);
}

TEST_F(Menu, TheShortcutRunsTheHandlerInTheShownWindow)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The menu's bar is expected to be installed as the window's menu widget once the window is
    // shown.
    EXPECT_EQ(window.menuWidget(), menu->menuBar());

    QObject editor;
    menu->setSaveCallback(&editor, [this] { ++saves; });
    QTest::keySequence(&window, QKeySequence::Save);
    EXPECT_EQ(saves, 1);
    menu->reset();
    QTest::keySequence(&window, QKeySequence::Save);
    EXPECT_EQ(saves, 1);
}

TEST_F(Menu, AHandlerGoesWithItsOwner)
{
    auto editor = std::make_unique<QObject>();
    menu->setSaveCallback(editor.get(), [this] { ++saves; });
    // Deleting the owner alone removes the handler, with no reset() call.
    editor.reset();
    EXPECT_FALSE(menu->hasSaveCallback());
    EXPECT_FALSE(menu->saveAction()->isEnabled());
    menu->saveAction()->trigger();
    EXPECT_EQ(saves, 0);
}

TEST_F(Menu, IsFoundFromBelowAndIsNoneElsewhere)
{
    // The lookup walks up from the page to its menu; a widget outside any menu gets nullptr rather
    // than an error.
    EXPECT_EQ(AppMenu::of(page), menu);
    QWidget outside;
    EXPECT_EQ(AppMenu::of(&outside), nullptr);
}

// Ctrl+Q reaches Quit from wherever the keyboard focus is: the page, a dialog drawn over it, or
// the About box; and the menu bar stays clickable above an open dialog.
TEST_F(Menu, QuitAnswersItsShortcutInEveryState)
{
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy quits(menu->quitAction(), &QAction::triggered);
    // Key events go to the focus widget, so the press is sent there, or to the active window when
    // nothing has focus, as a real keystroke would be.
    const auto pressQuit = [] {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : QApplication::activeWindow();
        QTest::keySequence(target, QKeySequence(Qt::CTRL | Qt::Key_Q));
    };

    pressQuit();
    EXPECT_EQ(quits.count(), 1);

    // The dialog is drawn over the page; the wait lasts until focus has moved inside it.
    QFuture<std::optional<QVariant>> dialog = showAppDialog(new QWidget, page);
    test::waitUntil([&] { return AppDialog::of(QApplication::focusWidget()) != nullptr; });
    pressQuit();
    EXPECT_EQ(quits.count(), 2);
    // The widget at the menu bar's centre must be the bar or inside it, so the dialog does not
    // cover the bar.
    QWidget *underMenu = window.childAt(menu->menuBar()->geometry().center());
    EXPECT_TRUE(underMenu == menu->menuBar() || menu->menuBar()->isAncestorOf(underMenu));
    AppDialog::of(QApplication::focusWidget())->close();
    // Closing gives the dialog's future its result; awaiting it lets the dialog finish before the
    // About step.
    test::await(dialog);

    menu->aboutAction()->trigger();
    // The About box is its own window; Quit must still answer while it is active.
    test::waitUntil([&] { return QApplication::activeWindow() != &window; });
    pressQuit();
    EXPECT_EQ(quits.count(), 3);
    // Closes the About box so it does not outlive the test.
    QApplication::activeWindow()->close();
}

TEST(StartupFailureQuit, QuitClosesTheFailureView)
{
    QMainWindow window;
    auto *failure = new StartupFailure(QStringLiteral("The engine could not start"),
                                       QStringLiteral("no library"));
    window.setCentralWidget(failure);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(window.menuBar(), nullptr);
    // The failure view's Quit must sit in the first menu of the window's menu bar.
    EXPECT_TRUE(
        window.menuBar()->actions().first()->menu()->actions().contains(failure->quitAction()));

    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting from the failure view hides its window.
    EXPECT_FALSE(window.isVisible());
}

// Counts the manual checks it is asked for; nothing else is used from the menu.
class CountingUpdateClient final : public UpdateClient
{
public:
    const UpdateState &state() const override { return m_state; }
    QFuture<std::shared_ptr<const ManualCheckResult>> checkManually() override
    {
        ++checks;
        // Answers at once with an up-to-date result, so the check finishes without waiting.
        return QtFuture::makeReadyFuture(ManualCheckResult::make(ManualCheckResult::Kind::upToDate));
    }
    QFuture<void> download() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> installAndRestart() override { return QtFuture::makeReadyFuture(); }
    void skipVersion() override {}
    void openFreshInstallDownload() override {}

    int checks = 0;

private:
    UpdateState m_state;
};

TEST(MenuUpdates, CheckForUpdatesRunsAManualCheckOfTheUpdatesAbove)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    CountingUpdateClient *client = nullptr;
    auto *menu = new AppMenu(new QWidget);
    // The factory runs when the updates object creates its client; the test keeps a raw pointer to
    // that client.
    AppUpdates updates(menu, [&](std::unique_ptr<UpdateRecoveryStore>, const QString &) {
        auto created = std::make_unique<CountingUpdateClient>();
        client = created.get();
        return std::unique_ptr<UpdateClient>(std::move(created));
    });
    // The wait covers a client that is created after the constructor returns.
    test::waitUntil([&] { return updates.client() != nullptr; });

    QAction *check = nullptr;
    // The item is found by its English text in the first menu; a changed label makes the ASSERT
    // below fail.
    for (QAction *action : menu->menuBar()->actions().first()->menu()->actions()) {
        if (action->text() == QStringLiteral("Check for updates..."))
            check = action;
    }
    ASSERT_NE(check, nullptr);
    check->trigger();
    EXPECT_EQ(client->checks, 1);
    // The check's result is stored on the updates object, not only returned to the menu.
    test::waitUntil([&] { return updates.manualCheck()->value() != nullptr; });
}

TEST_F(Menu, MenusFollowTheLanguage)
{
    const auto titles = [this] {
        QStringList result;
        for (QAction *action : menu->menuBar()->actions())
            result.append(action->text());
        return result;
    };
    // The first title stays the same in both languages; the other three are translated.
    EXPECT_EQ(titles(), (QStringList{"Kelvora", "File", "View", "Window"}));
    EXPECT_EQ(menu->saveAction()->text(), QStringLiteral("Save"));
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    EXPECT_EQ(titles(), (QStringList{"Kelvora", "Fichier", "Affichage", "Fenêtre"}));
    EXPECT_EQ(menu->saveAction()->text(), QStringLiteral("Enregistrer"));
    // Restores English so later tests compare against English texts.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}

TEST(MenuLifetime, TheMenuBarLeavesTheWindowWithTheMenu)
{
    QMainWindow window;
    auto *holder = new QWidget;
    window.setCentralWidget(holder);
    // holder is the menu's parent here, so deleting the menu leaves the holder in the window.
    auto *menu = new AppMenu(new QWidget, holder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<QMenuBar> bar = menu->menuBar();
    EXPECT_EQ(window.menuWidget(), bar);
    delete menu;
    // The QPointer goes null because the bar is deleted with its menu, and the window has no menu
    // widget left.
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(window.menuWidget(), nullptr);
}

} // namespace
