#pragma once

#include "core/owner_callback.h"
#include "core/single_child_provider.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

// Holds the one navigation guard: the question an editor with unsaved changes asks before the
// user leaves it. Pages and the navigation rail ask it before every switch.
class AppNavigation final : public SingleChildProvider
{
    Q_OBJECT

public:
    // Answers true to leave, false to stay; none leaves too.
    using NavigationGuard = std::function<QCoro::Task<std::optional<bool>>()>;

    explicit AppNavigation(QWidget *child, QWidget *parent = nullptr);

    // The nearest AppNavigation above the widget; throws std::logic_error when there is none.
    static AppNavigation *of(const QWidget *widget);

    // Replaces any guard. The guard belongs to `owner` (required): it is dropped when the owner
    // is destroyed, so it can never call into a page that has gone.
    void setNavigationGuard(QObject *owner, NavigationGuard guard);
    void clearNavigationGuard();
    // Clears the guard only when `owner` installed it: an editor finishing late must not remove
    // the guard of the editor that came after it.
    void clearNavigationGuard(const QObject *owner);
    bool hasNavigationGuard() const;

    // True without a guard; otherwise the guard's answer, true when it answers none. A guard
    // that fails keeps the user where they are (false), so unsaved work is not dropped. Edits
    // still waiting in a debounce are delivered first, so that they count as unsaved changes.
    QCoro::Task<bool> requestNavigation();
    // requestNavigation() of the AppNavigation above `widget`, in the form a guarded tab bar
    // takes as its guard. Fails with std::logic_error when there is none.
    static QCoro::Task<bool> requestNavigationFor(const QWidget *widget);

private:
    OwnerCallback<QCoro::Task<std::optional<bool>>()> m_guard;
};
