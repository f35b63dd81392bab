/*
 * Builds a shown window with the page inside an AppMenu inside an AppNavigation, and gives tests
 * the moves a user makes on in-window dialogs, pull-down menus and drop-downs. Dialogs are found
 * among the window's AppDialog children, scanning from the back for a visible one. Each wait goes
 * through waitUntil, which spins until its condition holds. A runtime_error from it is taken as
 * giving up. Clicks go through QTest, by default at a widget's centre, usually after waiting until
 * the widget is visible with a non-empty rect.
 */
#include "support/page_window.h"

#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "support/await.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_pulldown_button.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace test {

PageWindow::PageWindow(QWidget *page, QSize size)
{
    // The page goes into the menu and the menu into the navigation, and m_window takes ownership
    // of the navigation, the outermost widget.
    m_menu = new AppMenu(page);
    m_navigation = new AppNavigation(m_menu);
    m_window.reset(m_navigation);
    m_window->resize(size);
    m_window->show();
    // Waiting for exposure lets layouts run before any click; a window that is never exposed fails
    // the test, but construction still finishes.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

PageWindow::~PageWindow()
{
    // The window goes first, and posted events are delivered afterwards so that work it scheduled
    // while closing runs before the test ends.
    m_window.reset();
    deliverPostedEvents();
}

AppDialog *PageWindow::openDialog() const
{
    const QList<AppDialog *> dialogs = m_window->findChildren<AppDialog *>();
    // Scanning from the back returns the last visible dialog in findChildren's order; dialogs that
    // are hidden but not yet deleted are skipped.
    for (qsizetype i = dialogs.size() - 1; i >= 0; --i) {
        if (dialogs[i]->isVisible())
            return dialogs[i];
    }
    return nullptr;
}

AppDialog *PageWindow::waitForDialog() const
{
    waitUntil([this] { return openDialog() != nullptr; });
    // The dialog is looked up again once the wait ends, not kept from the condition.
    return openDialog();
}

void PageWindow::clickDialogButton(const QString &text) const
{
    // A dialog whose action has just failed enables its buttons again once the failure has
    // reached it, a turn or two of the event loop later.
    const auto enabledButton = [this, &text]() -> AppButton * {
        // Looked up afresh on each check, since the open dialog can change while the test waits.
        const AppDialog *dialog = openDialog();
        if (!dialog)
            return nullptr;
        for (AppButton *button : dialog->findChildren<AppButton *>()) {
            if (button->text() == text && button->isEnabled())
                return button;
        }
        return nullptr;
    };
    // A runtime_error from waitUntil means the button never became enabled: the test fails naming
    // the text, and nothing is clicked.
    try {
        waitUntil([&] { return enabledButton() != nullptr; });
    } catch (const std::runtime_error &) {
        ADD_FAILURE() << "no enabled button " << text.toStdString() << " in the open dialog";
        return;
    }
    click(enabledButton());
}

void PageWindow::clickOutsideDialog() const
{
    // A point three pixels from the top-left corner; childAt gives whatever widget is drawn there,
    // so the click reaches what a user would hit, else the window itself.
    const QPoint corner(3, 3);
    QWidget *target = m_window->childAt(corner);
    if (!target)
        target = m_window.get();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(m_window.get(), corner));
}

void PageWindow::waitForNoDialog() const
{
    waitUntil([this] { return openDialog() == nullptr; });
    // Posted events are delivered after the wait so that closed dialogs scheduled for deletion are
    // gone before later lookups.
    deliverPostedEvents();
}

std::shared_ptr<PageWindow::Navigation> PageWindow::requestNavigation() const
{
    // The state is shared with the coroutine, so it outlives this call and the caller can poll it
    // while the event loop runs; the coroutine's task is not kept.
    auto state = std::make_shared<Navigation>();
    [](AppNavigation *navigation, std::shared_ptr<Navigation> out) -> QCoro::Task<> {
        out->allowed = co_await navigation->requestNavigation();
        out->answered = true;
    }(m_navigation, state);
    return state;
}

void PageWindow::waitUntilClickable(const QList<QWidget *> &widgets)
{
    waitUntil([&widgets] {
        return std::all_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
            // A shown widget with an empty rect is not laid out yet, and a click at its centre
            // would miss.
            return widget->isVisible() && !widget->rect().isEmpty();
        });
    });
}

void PageWindow::click(QWidget *widget, QPoint point)
{
    // A default QPoint is null, so a point of exactly (0, 0) also clicks the centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point.isNull() ? widget->rect().center() : point);
}

void PageWindow::choose(AppPulldownButton *menu, const QString &label)
{
    // An ASSERT_ failure returns from this void function, so nothing below runs with a null menu.
    ASSERT_NE(menu, nullptr);
    waitUntilClickable({menu->button()});
    click(menu->button());
    // The menu may be created or shown only after the click, so both its existence and its
    // visibility are awaited.
    waitUntil([menu] { return menu->menu() && menu->menu()->isVisible(); });
    for (QAction *action : menu->menu()->actions()) {
        if (action->text() == label) {
            click(menu->menu(), menu->menu()->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << label.toStdString();
}

void PageWindow::choose(AppDropDown *dropDown, const QString &label)
{
    ASSERT_NE(dropDown, nullptr);
    waitUntilClickable({dropDown->button()});
    click(dropDown->button());
    ASSERT_TRUE(dropDown->isMenuOpen());
    const QList<AppDropDownItem> &items = dropDown->items();
    // The position of the first item with the label, or items.size() when none has it; it is used
    // as the position of the matching entry in menuEntries().
    const qsizetype index
        = std::find_if(items.begin(),
                       items.end(),
                       [&label](const AppDropDownItem &item) { return item.label == label; })
        - items.begin();
    const QList<QAbstractButton *> entries = dropDown->menuEntries();
    ASSERT_LT(index, entries.size()) << "no drop-down entry " << label.toStdString();
    waitUntilClickable({entries.at(index)});
    click(entries.at(index));
}

} // namespace test
