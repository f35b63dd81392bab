#pragma once

#include "core/single_child_provider.h"
#include "data/updates/manual_check_result.h"
#include "data/updates/update_client.h"
#include "data/updates/update_recovery_store.h"
#include "data/value_notifier.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

// The last result of a manual update check; none until the first.
using ManualCheckNotifier = ValueNotifier<std::shared_ptr<const ManualCheckResult>>;

// The provider of the self-update client. It creates and owns the client, runs a manual check
// on request and publishes its result, and writes each new failure to "last-update-failure.log"
// in the updater folder and to the log "kelvora.updates"; a check without a feed is no failure.
class AppUpdates final : public SingleChildProvider
{
    Q_OBJECT

public:
    static inline const QString updaterFolderName = QStringLiteral("updater");

    using ClientFactory = std::function<std::unique_ptr<UpdateClient>(
        std::unique_ptr<UpdateRecoveryStore> store, const QString &updaterDirectory)>;

    // With the self-update client.
    explicit AppUpdates(QWidget *child, QWidget *parent = nullptr);
    AppUpdates(QWidget *child, ClientFactory factory, QWidget *parent = nullptr);
    ~AppUpdates() override;

    // The nearest AppUpdates above the widget, or null.
    static AppUpdates *of(const QWidget *widget);

    // The updater folder inside the application-support directory.
    static QString updaterDirectory();

    // Null until created, just after this provider.
    UpdateClient *client() const { return m_client.get(); }
    ManualCheckNotifier *manualCheck() const { return m_manualCheck; }

    // Runs a manual check and publishes its result; does nothing while there is no client. Fails
    // only when the client goes away before the check completes.
    QCoro::Task<> checkForUpdates();

signals:
    // The client was created; dependants look it up again.
    void changed();

private:
    void initializeController();
    void onControllerStateChanged();
    void writeFailureLog(const UpdateState &state);

    ClientFactory m_factory;
    std::unique_ptr<UpdateClient> m_client;
    ManualCheckNotifier *m_manualCheck;
    std::shared_ptr<const UpdateError> m_lastFailure;
};
