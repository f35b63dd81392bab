#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

// A callback that belongs to an owner object and is dropped when the owner is destroyed, so it
// can never call into an object that has gone. The holder of a page's handler (the navigation
// guard, the Save handler) keeps one.
template<class Callback>
class OwnedCallback final
{
public:
    OwnedCallback() = default;
    OwnedCallback(const OwnedCallback &) = delete;
    OwnedCallback &operator=(const OwnedCallback &) = delete;
    // An owner that goes after the holder must not reach it.
    ~OwnedCallback() { QObject::disconnect(m_ownerConnection); }

    // Replaces the callback. When `owner` is destroyed, `onOwnerDestroyed` runs in `context`
    // (the holder), which clears this callback and tells its listeners.
    template<class Slot>
    void set(QObject *owner, Callback callback, QObject *context, Slot onOwnerDestroyed)
    {
        clear();
        m_callback = std::move(callback);
        m_owner = owner;
        m_ownerConnection
            = QObject::connect(owner, &QObject::destroyed, context, std::move(onOwnerDestroyed));
    }

    void clear()
    {
        QObject::disconnect(m_ownerConnection);
        m_callback = nullptr;
        m_owner = nullptr;
    }

    bool isOwnedBy(const QObject *owner) const { return m_owner.data() == owner; }
    bool isSet() const { return m_callback && m_owner; }
    // A copy, so that the callback may replace or clear itself while it runs.
    Callback callback() const { return m_callback; }

private:
    Callback m_callback;
    QPointer<QObject> m_owner;
    QMetaObject::Connection m_ownerConnection;
};
