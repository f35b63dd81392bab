#include "app_services/save_action_holder.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <stdexcept>

SaveActionHolder::SaveActionHolder(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

SaveActionHolder::~SaveActionHolder()
{
    // An owner among the children goes after this object's members: it must not reach them.
    disconnect(m_ownerConnection);
}

SaveActionHolder *SaveActionHolder::of(const QWidget *widget)
{
    return findProvider<SaveActionHolder>(widget);
}

void SaveActionHolder::setSaveCallback(QObject *owner, SaveCallback callback)
{
    if (!owner)
        throw std::logic_error("A save handler needs an owner");
    disconnect(m_ownerConnection);
    m_saveCallback = std::move(callback);
    m_saveOwner = owner;
    m_ownerConnection
        = connect(owner, &QObject::destroyed, this, qOverload<>(&SaveActionHolder::reset));
    emit saveCallbackChanged();
}

void SaveActionHolder::reset()
{
    disconnect(m_ownerConnection);
    m_saveCallback = nullptr;
    m_saveOwner = nullptr;
    emit saveCallbackChanged();
}

void SaveActionHolder::reset(const QObject *owner)
{
    if (m_saveOwner.data() == owner)
        reset();
}

bool SaveActionHolder::hasSaveCallback() const
{
    return m_saveCallback && m_saveOwner;
}

void SaveActionHolder::runSaveCallback()
{
    if (!hasSaveCallback())
        return;
    // A copy: the handler may reset the holder while it runs.
    const SaveCallback callback = m_saveCallback;
    try {
        callback();
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.menu"))
            .warning(QStringLiteral("The save handler failed"), LogError::fromException(e));
    }
}
