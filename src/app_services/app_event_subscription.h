#pragma once

#include <memory>
#include <utility>

// A listener's place in the AppEvents broadcast. The listener gets no event after cancel() or
// after this object is destroyed.
class AppEventSubscription final
{
public:
    AppEventSubscription() = default;
    explicit AppEventSubscription(std::shared_ptr<bool> active)
        : m_active(std::move(active))
    {}
    AppEventSubscription(AppEventSubscription &&other) noexcept = default;
    AppEventSubscription &operator=(AppEventSubscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_active = std::move(other.m_active);
        }
        return *this;
    }
    AppEventSubscription(const AppEventSubscription &) = delete;
    AppEventSubscription &operator=(const AppEventSubscription &) = delete;
    ~AppEventSubscription() { cancel(); }

    void cancel()
    {
        if (auto active = std::exchange(m_active, {}))
            *active = false;
    }
    bool isActive() const { return m_active && *m_active; }

private:
    std::shared_ptr<bool> m_active;
};
