#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class AppDialog;
class AppDropDown;
class AppMenu;
class AppNavigation;
class AppPulldownButton;

namespace test {

// A shown window holding a page under the shell's navigation and menu providers, as the
// application builds it, with the ways a user answers the in-window dialogs.
class PageWindow final
{
public:
    explicit PageWindow(QWidget *page, QSize size = QSize(1200, 800));
    ~PageWindow();

    QWidget *window() const { return m_window.get(); }
    AppNavigation *navigation() const { return m_navigation; }
    AppMenu *menu() const { return m_menu; }

    // The newest open dialog, or null.
    AppDialog *openDialog() const;
    // Waits until a dialog is open and returns it.
    AppDialog *waitForDialog() const;
    // Clicks the enabled button with this text in the newest dialog; fails the test without one.
    void clickDialogButton(const QString &text) const;
    // Clicks the window's corner, outside any dialog's panel.
    void clickOutsideDialog() const;
    // Waits until no dialog is open, deleting the closed ones.
    void waitForNoDialog() const;

    // Starts the navigation guard's question as the rail or a list does; `answered` then tells
    // whether it has ended and `allowed` what it answered.
    struct Navigation
    {
        bool answered = false;
        bool allowed = false;
    };
    std::shared_ptr<Navigation> requestNavigation() const;

    // Waits until every widget is shown and laid out: a widget can be shown with no size yet,
    // and a click on it then misses.
    static void waitUntilClickable(const QList<QWidget *> &widgets);

    // Clicks the widget at its centre (or at `point`), as a user does.
    static void click(QWidget *widget, QPoint point = {});

    // Opens the pull-down menu and clicks its entry with this label, as a user does.
    static void choose(AppPulldownButton *menu, const QString &label);
    // Opens the drop-down and clicks its entry with this label, as a user does.
    static void choose(AppDropDown *dropDown, const QString &label);

private:
    std::unique_ptr<QWidget> m_window;
    AppNavigation *m_navigation = nullptr;
    AppMenu *m_menu = nullptr;
};

} // namespace test
