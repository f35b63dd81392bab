/*
 * Stores one owner-bound Save handler and watches the owner's destruction through a single
 * connection. Every drop, whether explicit or caused by the owner going, emits
 * saveCallbackChanged() for the menu.
 */
#include "app_services/save_action_holder.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <stdexcept>

SaveActionHolder::SaveActionHolder(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

SaveActionHolder::~SaveActionHolder()
{
    // An owner that goes after the holder must not reach it.
    QObject::disconnect(m_ownerGone);
}

SaveActionHolder *SaveActionHolder::of(const QWidget *widget)
{
    // Uses findProvider rather than requireProvider, so a widget with no holder above it gets null
    // instead of an exception.
    return findProvider<SaveActionHolder>(widget);
}

void SaveActionHolder::setSaveCallback(QObject *owner, SaveCallback callback)
{
    if (!owner)
        throw std::logic_error("A save handler needs an owner");
    // The previous owner is disconnected first; otherwise that owner's later destruction would
    // reset the new handler.
    QObject::disconnect(m_ownerGone);
    m_saveCallback = {owner, std::move(callback)};
    // Scoped to `this`, so the connection also ends if the holder is destroyed first.
    m_ownerGone = connect(owner, &QObject::destroyed, this, [this] { reset(); });
    emit saveCallbackChanged();
}

void SaveActionHolder::reset()
{
    QObject::disconnect(m_ownerGone);
    // Emits even when no handler was set.
    m_saveCallback = {};
    emit saveCallbackChanged();
}

void SaveActionHolder::reset(const QObject *owner)
{
    if (m_saveCallback.isOwnedBy(owner))
        reset();
}

bool SaveActionHolder::hasSaveCallback() const
{
    return m_saveCallback.isLive();
}

void SaveActionHolder::runSaveCallback()
{
    // Copied before the call, so a handler that resets or replaces itself still runs to the end.
    const SaveCallback callback = m_saveCallback.live();
    if (!callback)
        return;
    try {
        callback();
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.menu"))
            .warning(QStringLiteral("The save handler failed"), LogError::fromException(e));
    }
}
