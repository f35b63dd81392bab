#pragma once

#include "data/updates/linux_install_hand_off.h"
#include "data/updates/release_descriptor.h"
#include "data/updates/update_client.h"
#include "data/updates/update_problem_report.h"
#include "data/updates/update_recovery_store.h"
#include "data/updates/update_settings.h"
#include "data/updates/update_steps.h"

#include <QCoro/QCoroTask>
#include <QPromise>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class UpdateCheck;
class UpdateInstall;
class UpdateStaging;

// The self-update client. At creation it settles a pending install left by the previous run
// (through the recovery store), then checks the update feed quietly. It runs the three jobs of an
// update one at a time, UpdateCheck, UpdateStaging and UpdateInstall, and turns their progress
// and failures into its one state, the futures it hands out and the problem report. All on the UI
// thread, never blocking it.
class SelfUpdateClient final : public UpdateClient
{
    Q_OBJECT

public:
    // The version of this client's own marker and report formats.
    static inline const QString packageVersion = QStringLiteral("1.0.0");
    static inline const QString channel = QStringLiteral("stable");
    static inline const QString markerPlatform = QStringLiteral("linux");

    struct Options
    {
        std::unique_ptr<UpdateRecoveryStore> store;
        // Download and stage provenance go here.
        QString updaterDirectory;
        // Read at every check. The user's settings when none.
        std::unique_ptr<UpdateSettings> settings{};
        // The running executable's install when none.
        std::optional<LinuxInstallHandOff> installer{};
        // The application identifier when empty.
        QString expectedPackageId{};
        // "linux-" and the CPU architecture when empty.
        QString platform{};
        // The host's version when empty.
        QString appVersion{};
        // Starts the new version once this one has quit; by default the installer's restart
        // shell followed by the normal quit. Throws an UpdateError when it cannot.
        std::function<void(const LinuxInstallHandOff &)> restart{};
        // How long any answer from the network may stay silent before it fails.
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    };

    explicit SelfUpdateClient(Options options, QObject *parent = nullptr);
    ~SelfUpdateClient() override;

    const UpdateState &state() const override { return m_state; }
    QFuture<std::shared_ptr<const ManualCheckResult>> checkManually() override;
    QFuture<void> download() override;
    QFuture<void> installAndRestart() override;
    void skipVersion() override;
    void openFreshInstallDownload() override;

    QString archivePath() const;
    QString provenancePath() const;
    const LinuxInstallHandOff &installer() const;

private:
    // Each flow is a task that nobody awaits: it reports through the state and its promise, and
    // stops without touching the client once the client is gone.
    QCoro::Task<> startUp();
    // Idle, then the quiet check.
    void settled();

    void startCheck();
    QCoro::Task<> check();
    void finishCheck(const UpdateState &state, ManualCheckResult::Kind kind);
    void failCheck(const std::shared_ptr<const UpdateError> &error);

    QCoro::Task<> downloadAndStage();
    void finishDownload(const std::shared_ptr<const UpdateError> &error);

    QCoro::Task<> installAndHandOff();
    QCoro::Task<> handOff();
    PendingInstall pendingInstall() const;
    void finishInstall(const std::shared_ptr<const UpdateError> &error);

    bool runningVersionUnsupported() const;
    void setState(UpdateState state);
    void fail(const std::shared_ptr<const UpdateError> &error, const QString &previousReport = {});
    UpdateProblemReport report(const QString &error, const QString &previousReport) const;

    Options m_options;
    QNetworkAccessManager *m_network;
    UpdateSteps m_steps;
    UpdateCheck *m_check;
    UpdateStaging *m_staging;
    UpdateInstall *m_install;
    UpdateState m_state;
    std::optional<ReleaseDescriptor> m_release;

    bool m_checkRunning = false;
    std::vector<QPromise<std::shared_ptr<const ManualCheckResult>>> m_checkPromises;

    std::optional<QPromise<void>> m_downloadPromise;
    QFuture<void> m_downloadFuture;
    QString m_provenanceSha256;

    std::optional<QPromise<void>> m_installPromise;
};
