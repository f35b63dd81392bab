/*
 * Keeps a process-wide table of engine objects that the user interface holds by address, keyed by
 * that address, with each object's kind name and shared count. publish registers an object or
 * counts it once more. adopt looks an address up and records the count it finds. increment and
 * decrement move the count, and decrement erases the entry at zero. Every access goes through one
 * mutex, and an address that misses or has the wrong kind is logged and ignored. The read-only
 * counters serve the extern "C" test entry points at the end.
 */
#include "runtime/opaque.h"

#include "quor_contract.h"
#include "runtime/engine_log.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace quor::engine::opaque {

namespace {

constexpr char logger[] = "quor.opaque";

struct Entry
{
    // Keeps the object alive while it is registered; adopted references hold their own copies
    // beyond this.
    std::shared_ptr<void> object;
    std::string kind;
    std::int64_t count = 0;
    // A snapshot of count taken by adopt, read back by countAtLastPassing.
    std::int64_t countAtLastPassing = 0;
};

struct Registry
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, Entry> entries;
};

Registry &registry()
{
    // A function-local static is built on first use, whatever order other static initialisers run
    // in.
    static Registry instance;
    return instance;
}

std::string addressText(std::uintptr_t address)
{
    // Room for "0x", two hex digits per byte and the terminating null: 2 + 16 + 1 = 19 for an
    // 8-byte address.
    char text[2 + 2 * sizeof address + 1];
    std::snprintf(text, sizeof text, "0x%jx", static_cast<std::uintmax_t>(address));
    return text;
}

void reportUnknown(const char *what, std::uintptr_t address, std::string_view kind)
{
    log(LogLevel::Error,
        logger,
        std::string(what) + ": " + addressText(address) + " names no live " + std::string(kind));
}

// The live entry of `address` when it holds an object of the kind; null otherwise.
Entry *find(Registry &all, std::uintptr_t address, std::string_view kind)
{
    const auto found = all.entries.find(address);
    // An address registered under another kind also misses, so it is never handed out as the wrong
    // type.
    if (found == all.entries.end() || found->second.kind != kind)
        return nullptr;
    return &found->second;
}

} // namespace

namespace detail {

std::uintptr_t publish(std::shared_ptr<void> object, std::string_view kind)
{
    if (!object)
        throw std::logic_error("an operation handed out no object");
    // The object's own address is the key, so publishing the same object again reaches the same
    // entry.
    const auto address = reinterpret_cast<std::uintptr_t>(object.get());
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    // Already registered as this kind: a count of 1 becomes 2, and the address is returned
    // unchanged.
    if (Entry *entry = find(all, address, kind)) {
        ++entry->count;
        return address;
    }
    // When find missed because the kind differs, this entry replaces the old one at that address.
    all.entries.insert_or_assign(address, Entry{std::move(object), std::string(kind), 1, 0});
    return address;
}

std::shared_ptr<void> adopt(std::uintptr_t address, std::string_view kind)
{
    Registry &all = registry();
    {
        const std::lock_guard lock(all.mutex);
        if (Entry *entry = find(all, address, kind)) {
            // The count is not changed here: the caller takes over the count that came with the
            // address.
            entry->countAtLastPassing = entry->count;
            return entry->object;
        }
    }
    // Logged after the lock is released.
    reportUnknown("passed to an operation", address, kind);
    return nullptr;
}

void increment(std::uintptr_t address, std::string_view kind)
{
    Registry &all = registry();
    {
        const std::lock_guard lock(all.mutex);
        if (Entry *entry = find(all, address, kind)) {
            ++entry->count;
            return;
        }
    }
    reportUnknown("count increment", address, kind);
}

void decrement(std::uintptr_t address, std::string_view kind)
{
    Registry &all = registry();
    // Destroyed after the lock is released: the object's destructor may reach the registry.
    std::shared_ptr<void> released;
    {
        const std::lock_guard lock(all.mutex);
        if (Entry *entry = find(all, address, kind)) {
            // For example, a count of 1 drops to 0, so the entry is erased.
            if (--entry->count == 0) {
                released = std::move(entry->object);
                all.entries.erase(address);
            }
            return;
        }
    }
    reportUnknown("count decrement", address, kind);
}

} // namespace detail

std::int64_t strongCount(std::uintptr_t address)
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    const auto found = all.entries.find(address);
    // Unknown addresses give 0, which is also the count of an object that has left.
    return found == all.entries.end() ? 0 : found->second.count;
}

std::int64_t countAtLastPassing(std::uintptr_t address)
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    const auto found = all.entries.find(address);
    return found == all.entries.end() ? 0 : found->second.countAtLastPassing;
}

std::int64_t liveCount()
{
    Registry &all = registry();
    const std::lock_guard lock(all.mutex);
    return std::int64_t(all.entries.size());
}

} // namespace quor::engine::opaque

extern "C" {

// C entry points for the test controls, each forwarding to the matching reader above.
int64_t quor_test_opaque_strong_count(uintptr_t address)
{
    return quor::engine::opaque::strongCount(address);
}

int64_t quor_test_opaque_count_at_last_passing(uintptr_t address)
{
    return quor::engine::opaque::countAtLastPassing(address);
}

int64_t quor_test_opaque_live_count(void)
{
    return quor::engine::opaque::liveCount();
}

} // extern "C"
