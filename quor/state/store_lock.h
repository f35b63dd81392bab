#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace quor::engine::state {

// Keeps every other process off the engine's data folder while this one uses it: two engines on
// one store would each save their own copy over the other's changes. The lock is "engine.lock"
// in the folder; one left by a process that is gone (killed, crashed) no longer counts, while
// one of a live process counts however old it is.
class StoreLock final
{
public:
    StoreLock();
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    // Takes `folder`, making it if needed, after letting go of any folder held before; does
    // nothing for an empty path. Throws OperationError when another live process holds it. When
    // no lock can be made there at all (a folder that cannot be written), that is logged and the
    // store goes on unguarded: its saves fail there as well, so it cannot overwrite anything.
    void acquire(const QString &folder);
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quor::engine::state
