#pragma once

#include "data/updates/linux_install_hand_off.h"
#include "data/updates/pending_install.h"
#include "data/updates/update_error.h"
#include "data/updates/update_recovery_store.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class UpdateSteps;

// The install of a staged update and what happens across the restart: records the pending
// install in the recovery store, swaps the stage into place and restarts the application; at
// the next start, settles the marker it left.
class UpdateInstall final : public QObject
{
public:
    using Restart = std::function<void(const LinuxInstallHandOff &)>;

    UpdateInstall(std::unique_ptr<UpdateRecoveryStore> store,
                  LinuxInstallHandOff installer,
                  Restart restart,
                  UpdateSteps &steps,
                  QObject *parent = nullptr);

    const LinuxInstallHandOff &installer() const { return m_installer; }

    QFuture<std::optional<PendingInstall>> readPendingInstall(const QString &channel);
    // Clears the marker the previous run left. Gives the failure to report when the running
    // `appVersion` is not the version the marker installed; otherwise removes the install that
    // the update replaced.
    std::shared_ptr<const UpdateError> settle(const PendingInstall &marker,
                                              const QString &appVersion);
    // Clears the marker where nobody waits: a failure is logged.
    void clearMarker();

    // Records `marker`, completed by a transaction of its own, replaces the install with the
    // stage and restarts. Fails with an UpdateError; once the marker is recorded, the install
    // either stays as it was without a marker or is replaced with the marker kept.
    QCoro::Task<> handOff(PendingInstall marker);

private:
    std::unique_ptr<UpdateRecoveryStore> m_store;
    LinuxInstallHandOff m_installer;
    Restart m_restart;
    UpdateSteps &m_steps;
};
