#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// A callback into the widget that owns an editor. It runs only while the owner lives and is not
// being destroyed: an editor torn down together with its owner (a child goes in its parent's
// QWidget destructor, after the owner's own state) never calls into what is left of it. The
// owner must declare Q_OBJECT and be constructed when it hands the callback over; without an
// owner the callback always runs.
template<class... Args>
class OwnerCallback final
{
public:
    OwnerCallback() = default;
    // A plain function is an ownerless callback.
    template<class F>
    requires std::is_invocable_v<F, Args...>
    OwnerCallback(F callback) // NOLINT(google-explicit-constructor)
        : m_callback(std::move(callback))
    {}
    OwnerCallback(QObject *owner, std::function<void(Args...)> callback)
        : m_callback(std::move(callback))
        , m_owner(owner)
        , m_ownerType(owner ? owner->metaObject() : nullptr)
    {}

    bool isLive() const
    {
        if (!m_callback)
            return false;
        // While a QObject is destroyed its metaObject() falls back to its base classes'.
        return !m_ownerType || (m_owner && m_owner->metaObject() == m_ownerType);
    }

    void operator()(Args... args) const
    {
        if (isLive())
            m_callback(std::forward<Args>(args)...);
    }

private:
    std::function<void(Args...)> m_callback;
    QPointer<QObject> m_owner;
    const QMetaObject *m_ownerType = nullptr;
};
