#include "quor/engine_data_folder.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

QString EngineDataFolder::path()
{
    const QString configured = qEnvironmentVariable("KELVORA_ENGINE_DATA");
    if (!configured.isEmpty())
        return configured;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Kelvora/engine");
}

bool EngineDataFolder::isInUse(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QLockFile lock(QDir(folder).filePath(QStringLiteral("engine.lock")));
    // The engine's own rule: a live holder's lock never goes stale.
    lock.setStaleLockTime(0);
    // Taken, it is let go at once when `lock` goes.
    return !lock.tryLock(0) && lock.error() == QLockFile::LockFailedError;
}
