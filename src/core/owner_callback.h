#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

template<class Signature>
class OwnerCallback;

// A callback into the object that owns it: an editor's owner, or the page that hands a holder
// its navigation guard or Save handler. It runs only while the owner lives and is not being
// destroyed: an editor torn down together with its owner (a child goes in its parent's QWidget
// destructor, after the owner's own state) never calls into what is left of it. The owner must
// declare Q_OBJECT and be constructed when it hands the callback over; without an owner the
// callback always runs.
template<class R, class... Args>
class OwnerCallback<R(Args...)> final
{
public:
    using Function = std::function<R(Args...)>;

    OwnerCallback() = default;
    // A plain function is an ownerless callback.
    template<class F>
    requires std::is_invocable_r_v<R, F, Args...>
    OwnerCallback(F callback) // NOLINT(google-explicit-constructor)
        : m_callback(std::move(callback))
    {}
    OwnerCallback(QObject *owner, Function callback)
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

    bool isOwnedBy(const QObject *owner) const { return owner && m_owner.data() == owner; }

    // The callback while it is live, else an empty function. A copy, so that it may replace or
    // clear the one it was taken from while it runs.
    Function live() const { return isLive() ? m_callback : Function(); }

    void operator()(Args... args) const requires std::is_void_v<R>
    {
        if (isLive())
            m_callback(std::forward<Args>(args)...);
    }

private:
    Function m_callback;
    QPointer<QObject> m_owner;
    const QMetaObject *m_ownerType = nullptr;
};
