#pragma once

#include "data/updates/manual_check_result.h"
#include "data/updates/update_state.h"

#include <QFuture>
#include <QObject>

#include <memory>

// What the application uses of the self-update client: its one current state, announced on every
// change, and the operations the user starts. Deleting the client disposes of it; its pending
// futures then complete (checks with the failed result, the others with an error).
class UpdateClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const UpdateState &state() const = 0;

    // A check the user asked for. A failure is the failed result, never an exception.
    virtual QFuture<std::shared_ptr<const ManualCheckResult>> checkManually() = 0;
    // Downloads, verifies and stages the offered release (downloading, then ready to install or
    // failed). Fails with an UpdateError.
    virtual QFuture<void> download() = 0;
    // Records the pending install, hands the staged update to the installer and restarts the
    // application (installing, or failed). Fails with an UpdateError.
    virtual QFuture<void> installAndRestart() = 0;
    // Later checks report the offered version as no update, unless it is mandatory or the
    // running version is no longer supported. The state stays available until then.
    virtual void skipVersion() = 0;
    // Opens the release's fresh-install download in the browser.
    virtual void openFreshInstallDownload() = 0;

signals:
    void stateChanged();
};
