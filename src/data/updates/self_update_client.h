#pragma once

#include "data/updates/linux_install_hand_off.h"
#include "data/updates/release_descriptor.h"
#include "data/updates/update_client.h"
#include "data/updates/update_recovery_store.h"
#include "data/updates/update_settings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPromise>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

// The self-update client. At creation it settles a pending install left by the previous run
// (through the recovery store), then checks the update feed quietly. A check reads the feed
// "app-archive.json" under the configured endpoint, fetches the channel's release descriptor and
// verifies its Ed25519 signature with a trusted key; every decision comes from the signed fields.
// A download resumes after breaks, is checked against the signed size and SHA-256, and is
// unpacked into a stage beside the install; installing swaps the stage into place and restarts
// the application through its normal quit path. All on the UI thread, never blocking it.
class SelfUpdateClient final : public UpdateClient
{
    Q_OBJECT

public:
    // The version of this client's own marker and report formats.
    static inline const QString packageVersion = QStringLiteral("1.0.0");
    static inline const QString channel = QStringLiteral("stable");
    static inline const QString markerPlatform = QStringLiteral("linux");
    // Largest feed or descriptor accepted.
    static constexpr qint64 maxDocumentBytes = 256 * 1024;
    static constexpr int maxReportSteps = 20;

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
    const LinuxInstallHandOff &installer() const { return *m_options.installer; }

private:
    // Each flow is a task that nobody awaits: it reports through the state and its promise, and
    // stops without touching the client once the client is gone.
    QCoro::Task<> startUp();
    void settle(const PendingInstall &marker);
    // Idle, then the quiet check.
    void settled();

    void startCheck();
    QCoro::Task<> check();
    QCoro::Task<> findRelease();
    void decide(const ReleaseDescriptor &release);
    void finishCheck(const UpdateState &state, ManualCheckResult::Kind kind);
    void failCheck(const std::shared_ptr<const UpdateError> &error);
    // The body of the answer; an UpdateError with `failure` completed by the reason otherwise.
    QCoro::Task<QByteArray> fetch(QUrl address, QString failure);

    QCoro::Task<> downloadAndStage();
    QCoro::Task<> stage(ReleaseDescriptor release);
    void writeProvenance();
    void finishDownload(const std::shared_ptr<const UpdateError> &error);

    QCoro::Task<> installAndHandOff();
    QCoro::Task<> handOff();
    void finishInstall(const std::shared_ptr<const UpdateError> &error);

    // Fails with an UpdateError naming what could not be removed.
    QCoro::Task<> removeTree(QString path);
    void clearMarker();
    void removeQuietly(const QString &path);
    bool runningVersionUnsupported() const;
    void setState(UpdateState state);
    std::shared_ptr<const UpdateError> fail(std::shared_ptr<const UpdateError> error,
                                            const QString &previousReport = {});
    void step(const QString &text);
    UpdateProblemReport report(const QString &error, const QString &previousReport) const;

    Options m_options;
    QNetworkAccessManager *m_network;
    UpdateState m_state;
    std::optional<ReleaseDescriptor> m_release;
    QUrl m_feedAddress;
    QStringList m_steps;

    bool m_checkRunning = false;
    std::vector<QPromise<std::shared_ptr<const ManualCheckResult>>> m_checkPromises;

    std::optional<QPromise<void>> m_downloadPromise;
    QFuture<void> m_downloadFuture;
    QString m_provenanceSha256;

    std::optional<QPromise<void>> m_installPromise;
    QString m_transactionId;
};
