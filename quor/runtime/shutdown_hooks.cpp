/*
 * Keeps a mutex-guarded list of hooks and runs them in the order they were added. runShutdownHooks
 * copies the list under the lock and calls the copy after releasing it, so a hook may add another
 * hook without deadlocking. Hooks are never removed, so a second run calls them again.
 */
#include "runtime/shutdown_hooks.h"

#include <mutex>
#include <vector>

namespace quor::engine {

namespace {

struct Hooks
{
    std::mutex mutex;
    std::vector<std::function<void()>> hooks;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

bool addShutdownHook(std::function<void()> hook)
{
    Hooks &all = hooks();
    const std::lock_guard lock(all.mutex);
    all.hooks.push_back(std::move(hook));
    return true;
}

void runShutdownHooks()
{
    std::vector<std::function<void()>> copy;
    {
        Hooks &all = hooks();
        const std::lock_guard lock(all.mutex);
        copy = all.hooks;
    }
    for (const auto &hook : copy)
        hook();
}

} // namespace quor::engine
