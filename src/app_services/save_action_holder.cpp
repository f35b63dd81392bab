#include "app_services/save_action_holder.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <stdexcept>

SaveActionHolder::SaveActionHolder(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

SaveActionHolder *SaveActionHolder::of(const QWidget *widget)
{
    return findProvider<SaveActionHolder>(widget);
}

void SaveActionHolder::setSaveCallback(QObject *owner, SaveCallback callback)
{
    if (!owner)
        throw std::logic_error("A save handler needs an owner");
    m_saveCallback.set(owner, std::move(callback), this, [this] { reset(); });
    emit saveCallbackChanged();
}

void SaveActionHolder::reset()
{
    m_saveCallback.clear();
    emit saveCallbackChanged();
}

void SaveActionHolder::reset(const QObject *owner)
{
    if (m_saveCallback.isOwnedBy(owner))
        reset();
}

bool SaveActionHolder::hasSaveCallback() const
{
    return m_saveCallback.isSet();
}

void SaveActionHolder::runSaveCallback()
{
    if (!hasSaveCallback())
        return;
    const SaveCallback callback = m_saveCallback.callback();
    try {
        callback();
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.menu"))
            .warning(QStringLiteral("The save handler failed"), LogError::fromException(e));
    }
}
