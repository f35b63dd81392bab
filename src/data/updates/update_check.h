#pragma once

#include "data/updates/manual_check_result.h"
#include "data/updates/release_descriptor.h"
#include "data/updates/update_state.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class UpdateSettings;
class UpdateSteps;

// One check of the update feed: reads "app-archive.json" under the endpoint, fetches the
// channel's release descriptor, verifies its Ed25519 signature with a trusted key and decides
// from the signed fields what the running version is offered.
class UpdateCheck final : public QObject
{
public:
    // Largest feed or descriptor accepted.
    static constexpr qint64 maxDocumentBytes = 256 * 1024;

    struct Outcome
    {
        UpdateState state;
        ManualCheckResult::Kind kind;
        // The release on offer; none when there is no update to take.
        std::optional<ReleaseDescriptor> release;
    };

    // `network` and `settings` outlive the check.
    UpdateCheck(QNetworkAccessManager *network,
                UpdateSettings &settings,
                ReleaseDescriptor::Expected expected,
                QString appVersion,
                UpdateSteps &steps,
                QObject *parent = nullptr);

    // Fails with an UpdateError.
    QCoro::Task<Outcome> run(QUrl endpoint);
    // The feed the last check read, or tried to.
    const QUrl &feedAddress() const { return m_feedAddress; }
    // The release requires a newer version than the one running.
    bool runningVersionUnsupported(const ReleaseDescriptor &release) const;

private:
    Outcome decide(ReleaseDescriptor release);
    // The body of the answer; an UpdateError with `failure` completed by the reason otherwise.
    QCoro::Task<QByteArray> fetch(QUrl address, QString failure);

    QNetworkAccessManager *m_network;
    UpdateSettings &m_settings;
    ReleaseDescriptor::Expected m_expected;
    QString m_appVersion;
    UpdateSteps &m_steps;
    QUrl m_feedAddress;
};
