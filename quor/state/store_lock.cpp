#include "state/store_lock.h"

#include "runtime/engine_log.h"
#include "runtime/errors.h"

#include <QDir>
#include <QLockFile>

namespace quor::engine::state {

namespace {

// Not of the form "state.json.XXXXXX", which a start removes as a save cut short.
const QString lockFileName = QStringLiteral("engine.lock");

std::string inUseMessage(const QString &folder, const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    QString holder = QStringLiteral("another process");
    if (lock.getLockInfo(&pid, &host, &application))
        holder = QStringLiteral("process %1 (%2) on %3").arg(pid).arg(application, host);
    return QStringLiteral("the engine's data folder %1 is in use by %2; it was neither read nor "
                          "changed")
        .arg(QDir::toNativeSeparators(folder), holder)
        .toStdString();
}

} // namespace

StoreLock::StoreLock() = default;
StoreLock::~StoreLock() = default;

void StoreLock::acquire(const QString &folder)
{
    release();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(lockFileName));
    // A live engine keeps its lock for as long as it runs, so age never makes a lock stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return;
    }
    if (lock->error() == QLockFile::LockFailedError)
        throw OperationError(inUseMessage(folder, *lock));
    log(LogLevel::Error,
        "quor.state",
        QStringLiteral("engine state: no lock could be made in %1; another engine on that folder "
                       "would not be kept out")
            .arg(folder)
            .toStdString());
}

void StoreLock::release()
{
    m_lock.reset();
}

} // namespace quor::engine::state
