/*
 * Builds the updater's closing error and removes folder trees with a TreeRemoval awaited through
 * untilFinished(), either awaited or detached with its failure logged.
 */
#include "data/updates/update_work.h"

#include "core/detached_task.h"
#include "data/updates/tree_removal.h"
#include "data/updates/updates_log.h"

UpdateError updateClientClosed()
{
    return UpdateError(QStringLiteral("The update client was closed."));
}

QCoro::Task<> removeTree(QString path, QObject *owner)
{
    auto *removal = new TreeRemoval(path, owner);
    co_await untilFinished(removal, [removal] { removal->start(); });
    // With deleteLater the removal's error can still be read below.
    removal->deleteLater();
    if (removal->error())
        throw UpdateError(*removal->error());
}

void removeTreeInBackground(const QString &path, QObject *owner)
{
    runDetached(removeTree(path, owner),
                updatesLog(),
                QStringLiteral("An old update folder was left behind"));
}
