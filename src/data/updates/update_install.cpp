/*
 * Carries an install across the restart. handOff() records a marker with a new transaction id, has
 * the installer replace the install, then restarts. At the next start the caller reads the marker,
 * and settle() compares the version it names with the running one, clears it and removes the
 * replaced install in the background.
 */
#include "data/updates/update_install.h"

#include "core/detached_task.h"
#include "data/updates/update_steps.h"
#include "data/updates/update_work.h"
#include "data/updates/updates_log.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include <utility>

namespace {

// Wraps the future in a task so that runDetached() can run it.
QCoro::Task<> completion(QFuture<void> future)
{
    co_await resultOf(std::move(future));
}

// The whole text must match the lowercase form that handOff() writes, so only an id of that shape
// is turned into a path to delete.
bool isTransactionId(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    return pattern.match(text).hasMatch();
}

} // namespace

UpdateInstall::UpdateInstall(std::unique_ptr<UpdateRecoveryStore> store,
                             LinuxInstallHandOff installer,
                             Restart restart,
                             UpdateSteps &steps,
                             QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_installer(std::move(installer))
    , m_restart(std::move(restart))
    , m_steps(steps)
{}

QFuture<std::optional<PendingInstall>> UpdateInstall::readPendingInstall(const QString &channel)
{
    return m_store->readPendingInstall(channel);
}

std::shared_ptr<const UpdateError> UpdateInstall::settle(const PendingInstall &marker,
                                                         const QString &appVersion)
{
    // Cleared before the comparison, so a marker is settled once whatever its outcome.
    clearMarker();
    // A marker without a version never equals the running one and reports "(unknown)".
    if (marker.updateVersion != appVersion) {
        return UpdateError::make(
            QStringLiteral("The update to version %1 was not installed.")
                .arg(marker.updateVersion.value_or(QStringLiteral("(unknown)"))));
    }
    m_steps.add(QStringLiteral("Version %1 was installed").arg(appVersion));
    updatesLog().info(QStringLiteral("The update to version %1 was installed").arg(appVersion));
    // Without a well-formed id, the replaced install is left where it is.
    if (marker.transactionId && isTransactionId(*marker.transactionId))
        removeTreeInBackground(m_installer.previousInstallPath(*marker.transactionId), this);
    return nullptr;
}

void UpdateInstall::clearMarker()
{
    runDetached(completion(m_store->clearPendingInstall()),
                updatesLog(),
                QStringLiteral("The pending-install marker could not be deleted"));
}

QCoro::Task<> UpdateInstall::handOff(PendingInstall marker)
{
    // Tells whether the object was deleted while the write was pending.
    const QPointer<UpdateInstall> self(this);
    // Lowercase and without braces, the same shape isTransactionId() accepts.
    const QString transactionId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    marker.transactionId = transactionId;
    std::optional<QString> unrecorded;
    try {
        co_await resultOf(m_store->writePendingInstall(marker));
    } catch (...) {
        // Kept until after the check below, so a closed client is reported before a write failure.
        unrecorded = UpdateError::describe(std::current_exception());
    }
    // Nothing of the object is touched once it is gone.
    if (!self)
        throw updateClientClosed();
    if (unrecorded) {
        throw UpdateError(
            QStringLiteral("The pending install could not be recorded: %1").arg(*unrecorded));
    }

    try {
        m_installer.replaceInstall(transactionId);
    } catch (const UpdateError &) {
        // The install stays as it was, so the marker it would have settled goes too.
        clearMarker();
        throw;
    }
    m_steps.add(QStringLiteral("Version %1 is in place; restarting")
                    .arg(marker.updateVersion.value_or(QString())));
    // Should the restart fail, the new version is in place and the marker stays, so the next
    // start settles it.
    m_restart(m_installer);
}
