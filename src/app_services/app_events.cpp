/*
 * Opens the event stream once, in the constructor, and sends each event through broadcast().
 * broadcast() drops cancelled entries, then posts one queued call that delivers the event to a
 * snapshot of the listeners. Each subscription shares an active flag with its entry. cancel(), the
 * subscription's destructor and ~AppEvents all clear that flag, so a subscription that outlives
 * the provider reads as inactive.
 */
#include "app_services/app_events.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <algorithm>

namespace {

const Logger &appEventsLog()
{
    return Logger::get(QStringLiteral("kelvora.app_events"));
}

} // namespace

AppEvents::AppEvents(QWidget *child, const StreamSource &source, QWidget *parent)
    : SingleChildProvider(child, parent)
{
    try {
        // Failures to open the stream, and later stream failures, are only logged, never rethrown,
        // so constructing the provider does not fail.
        m_subscription = source().listen(
            this,
            [this](const AppEvent &event) { broadcast(event); },
            [](const std::exception_ptr &error) {
                // Rethrown only to read the failure's type and text for the log.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    appEventsLog().warning(QStringLiteral("The application event stream failed"),
                                           LogError::fromException(e));
                }
            });
    } catch (const std::exception &e) {
        appEventsLog().warning(QStringLiteral("The application event stream could not be opened"),
                               LogError::fromException(e));
    }
}

AppEvents::~AppEvents()
{
    for (const auto &entry : m_listeners)
        *entry->active = false;
}

AppEvents *AppEvents::of(const QWidget *widget)
{
    return requireProvider<AppEvents>(widget);
}

AppEventSubscription AppEvents::listen(QObject *context, Listener listener)
{
    auto active = std::make_shared<bool>(true);
    // hasContext records whether a context was given: a null context ties the entry to no object,
    // while a context that was given and later destroyed silences the entry.
    m_listeners.push_back(
        std::make_shared<Entry>(Entry{active, context, context != nullptr, std::move(listener)}));
    return AppEventSubscription(active);
}

void AppEvents::broadcast(const AppEvent &event)
{
    // Cancelled entries are pruned only here, so m_listeners may hold dead entries between events.
    std::erase_if(m_listeners, [](const auto &entry) { return !*entry->active; });
    if (m_listeners.empty())
        return;
    // Those listening now get the event in a later turn, unless they stop listening first.
    QMetaObject::invokeMethod(
        this,
        [listeners = m_listeners, event] {
            for (const auto &entry : listeners) {
                if (!*entry->active || (entry->hasContext && !entry->context))
                    continue;
                // A throwing listener is logged, and the remaining listeners still get the event.
                try {
                    entry->listener(event);
                } catch (const std::exception &e) {
                    appEventsLog().warning(QStringLiteral("An application event listener failed"),
                                           LogError::fromException(e));
                }
            }
        },
        Qt::QueuedConnection);
}
