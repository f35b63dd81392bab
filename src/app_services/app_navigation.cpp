#include "app_services/app_navigation.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "widgets/deferred_report.h"

#include <stdexcept>

AppNavigation::AppNavigation(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

AppNavigation::~AppNavigation()
{
    // An owner among the children goes after this object's members: it must not reach them.
    disconnect(m_ownerConnection);
}

AppNavigation *AppNavigation::of(const QWidget *widget)
{
    return requireProvider<AppNavigation>(widget);
}

void AppNavigation::setNavigationGuard(QObject *owner, NavigationGuard guard)
{
    if (!owner)
        throw std::logic_error("A navigation guard needs an owner");
    clearNavigationGuard();
    m_guard = std::move(guard);
    m_guardOwner = owner;
    m_ownerConnection
        = connect(owner, &QObject::destroyed, this, [this] { clearNavigationGuard(); });
}

void AppNavigation::clearNavigationGuard()
{
    disconnect(m_ownerConnection);
    m_guard = nullptr;
    m_guardOwner = nullptr;
}

void AppNavigation::clearNavigationGuard(const QObject *owner)
{
    if (m_guardOwner.data() == owner)
        clearNavigationGuard();
}

bool AppNavigation::hasNavigationGuard() const
{
    return m_guard && m_guardOwner;
}

QCoro::Task<bool> AppNavigation::requestNavigation()
{
    DeferredReport::flushAll(this);
    if (!hasNavigationGuard())
        co_return true;
    // A copy: the guard may replace or clear itself while it runs.
    const NavigationGuard guard = m_guard;
    try {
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
