#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <functional>

class AppDropDown;
class AppPulldownButton;
// Drives the shown application as a user does: finds shown widgets by their type, text or object
// name anywhere in the main window, clicks and types into them with QTest events, and waits for
// what should follow. Every wait that is not met in time throws with what it waited for.
class WalkUser final
{
public:
    explicit WalkUser(QMainWindow *window);

    QMainWindow *window() const { return m_window; }

    // Waits until `done` holds.
    void waitUntil(const QString &what, const std::function<bool()> &done) const;

    // Waits for a shown, laid-out widget of type T below `root` (the window when null) that
    // `matches`, and returns it; the last one in creation order when several match.
    template<class T>
    T *waitFor(const QString &what,
               const std::function<bool(const T *)> &matches = {},
               const QWidget *root = nullptr) const
    {
        T *found = nullptr;
        waitUntil(what, [&] {
            found = findShown<T>(matches, root);
            return found != nullptr;
        });
        return found;
    }

    template<class T>
    T *findShown(const std::function<bool(const T *)> &matches = {},
                 const QWidget *root = nullptr) const
    {
        const QList<T *> candidates
            = (root ? root : static_cast<const QWidget *>(m_window))->template findChildren<T *>();
        for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
            T *candidate = candidates[i];
            if (isShown(candidate) && (!matches || matches(candidate)))
                return candidate;
        }
        return nullptr;
    }

    // The shown widget with this object name.
    QWidget *waitForNamed(const QString &objectName, const QWidget *root = nullptr) const;
    // The shown button or label showing exactly this text.
    QWidget *waitForText(const QString &text, const QWidget *root = nullptr) const;

    // Throws when something lies over the widget's centre, where a user's press would land.
    void click(QWidget *widget) const;
    void clickText(const QString &text, const QWidget *root = nullptr) const;
    void clickNamed(const QString &objectName, const QWidget *root = nullptr) const;
    // Focuses the widget as a click would and types `text` into it.
    void type(QWidget *widget, const QString &text) const;
    void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;

    // Opens the row's or pane's menu and chooses the entry with this text.
    void chooseMenuEntry(AppPulldownButton *menu, const QString &text) const;
    // Opens the drop-down and clicks the entry with this label.
    void chooseDropDownEntry(AppDropDown *dropDown, const QString &label) const;
    // Presses on `from`, moves the mouse by `offset` in steps as a hand does, and releases.
    void drag(QWidget *from, QPoint offset) const;

    // Resizes the window as a user does by its edges.
    void resizeWindow(QSize size) const;

    void waitForNoDialog() const;
    // Types into the name prompt, waiting for it to open.
    void typeName(const QString &name) const;
    // Confirms the open name prompt and waits for it to close.
    void confirmName() const;

    // Runs the event loop until it has nothing left to do now: layouts, repaints and replies that
    // were already posted.
    void settle() const;

    static bool isShown(const QWidget *widget);
    // A press on the widget's centre reaches it: nothing lies over it there.
    static bool isUncovered(const QWidget *widget);

private:
    QMainWindow *m_window;
};
