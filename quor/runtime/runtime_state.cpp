/*
 * Holds the state behind the test controls under one mutex: an optional content-hash override,
 * queues of scripted replies per operation, and the last stream port per operation. A separate
 * atomic counts synchronous releases without taking the lock.
 */
#include "runtime/runtime_state.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace quor::engine {

namespace {

struct RuntimeState
{
    std::mutex mutex;
    std::optional<std::int32_t> contentHash;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::deque<ScriptedReply>, std::less<>> scripts;
    std::map<std::string, std::int64_t, std::less<>> sinkPorts;
};

RuntimeState &runtimeState()
{
    static RuntimeState state;
    return state;
}

// Kept outside RuntimeState, so counting needs no lock.
std::atomic<std::int64_t> syncReleases{0};

} // namespace

std::optional<std::int32_t> contentHashOverride()
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    return state.contentHash;
}

void setContentHashOverride(std::optional<std::int32_t> hash)
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    state.contentHash = hash;
}

void addScriptedReply(std::string operation, ScriptedReply reply)
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    state.scripts[std::move(operation)].push_back(std::move(reply));
}

std::optional<ScriptedReply> takeScriptedReply(std::string_view operation)
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    const auto found = state.scripts.find(operation);
    if (found == state.scripts.end())
        return std::nullopt;
    // front() always has an element: a deque that empties is erased below. For example, with two
    // replies added for one operation, the first take returns the first reply, the second take
    // returns the second and erases the key, and a third take returns nullopt.
    ScriptedReply reply = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty())
        state.scripts.erase(found);
    return reply;
}

void clearScriptedReplies()
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    state.scripts.clear();
}

void recordSinkPort(std::string_view operation, std::int64_t port)
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    // A later stream of the same operation replaces the earlier port.
    state.sinkPorts.insert_or_assign(std::string(operation), port);
}

std::int64_t lastSinkPort(std::string_view operation)
{
    RuntimeState &state = runtimeState();
    const std::lock_guard lock(state.mutex);
    const auto found = state.sinkPorts.find(operation);
    return found == state.sinkPorts.end() ? -1 : found->second;
}

void countSyncRelease()
{
    ++syncReleases;
}

std::int64_t syncReleaseCount()
{
    return syncReleases.load();
}

} // namespace quor::engine
