/*
 * Keeps one owner-bound guard and turns it into a yes-or-no navigation answer. requestNavigation()
 * first flushes pending debounced reports, then awaits the live guard. No guard, or an answer of
 * none, means true; a guard failure means false.
 */
#include "app_services/app_navigation.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "widgets/deferred_report.h"

#include <stdexcept>

AppNavigation::AppNavigation(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

AppNavigation *AppNavigation::of(const QWidget *widget)
{
    return requireProvider<AppNavigation>(widget);
}

void AppNavigation::setNavigationGuard(QObject *owner, NavigationGuard guard)
{
    if (!owner)
        throw std::logic_error("A navigation guard needs an owner");
    // A second call replaces the first guard without asking it anything.
    m_guard = {owner, std::move(guard)};
}

void AppNavigation::clearNavigationGuard()
{
    m_guard = {};
}

void AppNavigation::clearNavigationGuard(const QObject *owner)
{
    if (m_guard.isOwnedBy(owner))
        clearNavigationGuard();
}

bool AppNavigation::hasNavigationGuard() const
{
    return m_guard.isLive();
}

QCoro::Task<bool> AppNavigation::requestNavigation()
{
    DeferredReport::flushAll(this);
    // Copied before awaiting, so clearing or replacing the guard during the await does not change
    // this call. An empty function means there is no live guard.
    const NavigationGuard guard = m_guard.live();
    if (!guard)
        co_return true;
    try {
        // An answer of std::nullopt counts as leave, so value_or(true) yields true.
        const std::optional<bool> answer = co_await guard();
        co_return answer.value_or(true);
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.navigation"))
            .warning(QStringLiteral("The navigation guard failed; staying on the page"),
                     LogError::fromException(e));
        co_return false;
    }
}

QCoro::Task<bool> AppNavigation::requestNavigationFor(const QWidget *widget)
{
    // Looked up before the first suspension, while the asking widget surely exists.
    AppNavigation *navigation = of(widget);
    co_return co_await navigation->requestNavigation();
}
