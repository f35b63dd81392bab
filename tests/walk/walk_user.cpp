/*
 * Implements WalkUser's user-like actions on the main window. Lookups go through waitFor and
 * findShown, polling with test::waitUntil, whose timeout is rethrown naming what was awaited. A
 * click first hit-tests the top-level window at the widget's centre and throws if something else
 * lies there. Every action ends in settle(), which drains posted replies and events and waits
 * until no tab indicator is moving. The next lookup and the runner's picture therefore see a still
 * window.
 */
#include "walk_user.h"

#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_text_box.h"
#include "widgets/tab_controller.h"
#include "widgets/text_input_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

namespace {

// Only buttons and labels have text here; any other widget yields an empty string.
QString walkUserTextOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

// The widget that a press on the centre of `widget` reaches.
const QWidget *walkUserPressed(const QWidget *widget)
{
    // The centre is mapped into the top-level window, so childAt returns the deepest visible
    // widget there. That may be a dialog or overlay above `widget`, or null when the point hits no
    // child.
    const QWidget *top = widget->window();
    return top->childAt(widget->mapTo(top, widget->rect().center()));
}

} // namespace

WalkUser::WalkUser(QMainWindow *window)
    : m_window(window)
{}

void WalkUser::waitUntil(const QString &what, const std::function<bool()> &done) const
{
    try {
        // A timeout surfaces as std::runtime_error; it is replaced by one naming `what`, so a
        // failed step says what never happened.
        test::waitUntil(done);
    } catch (const std::runtime_error &) {
        throw std::runtime_error(("timed out waiting for " + what).toStdString());
    }
}

bool WalkUser::isShown(const QWidget *widget)
{
    // A visible widget with an empty rect has not been laid out yet, and a press on its centre
    // would land elsewhere.
    return widget->isVisible() && !widget->rect().isEmpty();
}

QWidget *WalkUser::waitForNamed(const QString &objectName, const QWidget *root) const
{
    return waitFor<QWidget>(
        QStringLiteral("the widget named \"%1\"").arg(objectName),
        [&](const QWidget *widget) { return widget->objectName() == objectName; },
        root);
}

QWidget *WalkUser::waitForText(const QString &text, const QWidget *root) const
{
    return waitFor<QWidget>(
        QStringLiteral("a button or label \"%1\"").arg(text),
        [&](const QWidget *widget) { return walkUserTextOf(widget) == text; },
        root);
}

bool WalkUser::isUncovered(const QWidget *widget)
{
    const QWidget *hit = walkUserPressed(widget);
    // Hitting a child counts as reaching the widget: a button's own label or icon lies over its
    // centre.
    return hit == widget || widget->isAncestorOf(hit);
}

// A user clicks what is on top: a widget under a dialog or another widget cannot be clicked.
void WalkUser::click(QWidget *widget) const
{
    if (!isUncovered(widget)) {
        const QWidget *hit = walkUserPressed(widget);
        // The error names the class of whatever lies on top, or "nothing" when the hit test found
        // no widget.
        const QString covering
            = hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing");
        throw std::runtime_error(QStringLiteral("%1 \"%2\" is covered by %3")
                                     .arg(QString::fromLatin1(widget->metaObject()->className()),
                                          walkUserTextOf(widget),
                                          covering)
                                     .toStdString());
    }
    // The press goes to the same centre point that isUncovered just tested.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

void WalkUser::clickText(const QString &text, const QWidget *root) const
{
    click(waitForText(text, root));
}

void WalkUser::clickNamed(const QString &objectName, const QWidget *root) const
{
    click(waitForNamed(objectName, root));
}

void WalkUser::type(QWidget *widget, const QString &text) const
{
    // Focus is given first, with the reason a click would give, since a user types only into a
    // focused widget.
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(widget, text);
    settle();
}

void WalkUser::press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(widget, key, modifiers);
    settle();
}

void WalkUser::chooseMenuEntry(AppPulldownButton *menu, const QString &text) const
{
    click(menu->button());
    // The wait also requires a menu to exist at all, since menu() can be null until the button
    // opens one.
    waitUntil(QStringLiteral("the menu to open"),
              [menu] { return menu->menu() && menu->menu()->isVisible(); });
    QMenu *open = menu->menu();
    const QList<QAction *> actions = open->actions();
    const auto entry = std::find_if(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->text() == text;
    });
    if (entry == actions.end())
        throw std::runtime_error(
            QStringLiteral("the menu has no entry \"%1\"").arg(text).toStdString());
    // The press goes to the entry's place inside the menu rather than triggering the action, so
    // the menu's own mouse handling runs and closes it.
    QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(*entry).center());
    waitUntil(QStringLiteral("the menu to close"), [open] { return !open->isVisible(); });
    settle();
}

void WalkUser::chooseDropDownEntry(AppDropDown *dropDown, const QString &label) const
{
    // The label is looked up in the model before anything is clicked, so an unknown label throws
    // with the drop-down still closed.
    const QList<AppDropDownItem> &items = dropDown->items();
    const auto item = std::find_if(items.begin(), items.end(), [&](const AppDropDownItem &each) {
        return each.label == label;
    });
    if (item == items.end())
        throw std::runtime_error(
            QStringLiteral("the drop-down has no entry \"%1\"").arg(label).toStdString());
    // The button is clicked only when the menu is closed, so this call opens it at most once.
    if (!dropDown->isMenuOpen())
        click(dropDown->button());
    // Waits until there is one entry per item and the last one is laid out, so the entry at the
    // item's index exists and is placed. With three items, the click waits for three entries with
    // the third shown.
    waitUntil(QStringLiteral("the drop-down's menu"), [dropDown, &items] {
        return dropDown->menuEntries().size() == items.size()
            && isShown(dropDown->menuEntries().constLast());
    });
    // Menu entries are taken to be in the same order as the items.
    click(dropDown->menuEntries().at(item - items.begin()));
    waitUntil(QStringLiteral("the drop-down's menu to close"),
              [dropDown] { return !dropDown->isMenuOpen(); });
    settle();
}

void WalkUser::drag(QWidget *from, QPoint offset) const
{
    QWidget *top = from->window();
    QWindow *handle = top->windowHandle();
    const QPoint start = from->mapTo(top, from->rect().center());
    // With an offset of (60, 0) the pointer passes x+10, x+20 … x+60 before it is released there.
    constexpr int steps = 6;
    // Events go to the window handle in window coordinates, so each move reaches whatever widget
    // lies under the pointer, as a real drag does.
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(handle, start + offset * step / steps);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + offset);
    settle();
}

void WalkUser::waitForNoDialog() const
{
    waitUntil(QStringLiteral("the dialog to close"),
              [this] { return findShown<AppDialog>() == nullptr; });
    settle();
}

void WalkUser::typeName(const QString &name) const
{
    auto *prompt = waitFor<TextInputDialog>(QStringLiteral("the name prompt"));
    type(prompt->textBox()->editor(), name);
}

void WalkUser::confirmName() const
{
    auto *prompt = waitFor<TextInputDialog>(QStringLiteral("the name prompt"));
    // The submit button can stay disabled until the typed name is accepted; clicking earlier would
    // not submit.
    waitUntil(QStringLiteral("the prompt to accept the name"),
              [prompt] { return prompt->submitButton()->isEnabled(); });
    click(prompt->submitButton());
    waitForNoDialog();
}

void WalkUser::resizeWindow(QSize size) const
{
    m_window->resize(size);
    // The new size may be applied only later through events, so the wait checks the window's
    // actual size.
    waitUntil(QStringLiteral("the window at %1x%2").arg(size.width()).arg(size.height()),
              [this, size] { return m_window->size() == size; });
    settle();
}

void WalkUser::settle() const
{
    // Replies the engine has already posted are awaited first, then the events they posted are
    // delivered.
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // A tab indicator still sliding would be pictured between two tabs.
    waitUntil(QStringLiteral("the tab indicators to arrive"), [this] {
        const QList<TabController *> controllers = m_window->findChildren<TabController *>();
        return std::none_of(controllers.begin(), controllers.end(), [](const TabController *c) {
            return c->indexIsChanging();
        });
    });
}
