#pragma once

#include "data/updates/pending_install.h"

#include <QFuture>
#include <QString>

#include <optional>

// Where the update client keeps a pending install across the restart. Failures arrive through
// the futures.
class UpdateRecoveryStore
{
public:
    virtual ~UpdateRecoveryStore() = default;

    // The marker of the channel, or none.
    virtual QFuture<std::optional<PendingInstall>> readPendingInstall(const QString &channel) = 0;
    // Completes once the marker has been replaced.
    virtual QFuture<void> writePendingInstall(const PendingInstall &marker) = 0;
    // Completes once no marker is left.
    virtual QFuture<void> clearPendingInstall() = 0;
};
