#pragma once

#include "data/updates/update_recovery_store.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The recovery marker as one compact JSON object in a file, replaced atomically so that a reader
// always finds either the old or the new complete marker.
class JsonFileUpdateRecoveryStore final : public UpdateRecoveryStore
{
public:
    static inline const QString fileName = QStringLiteral("pending-install-stable.json");

    explicit JsonFileUpdateRecoveryStore(QString markerPath);

    const QString &markerPath() const { return m_markerPath; }

    // None when there is no file, when it is not JSON, not an object, or another channel's; a
    // RecoveryMarkerFormatError when a field cannot be read; other read errors as they come.
    QFuture<std::optional<PendingInstall>> readPendingInstall(const QString &channel) override;
    QFuture<void> writePendingInstall(const PendingInstall &marker) override;
    QFuture<void> clearPendingInstall() override;

    // All twelve keys in their order, null for absent values, followed by a line feed.
    static QByteArray encode(const PendingInstall &marker);
    // Throws RecoveryMarkerFormatError.
    static PendingInstall decode(const QJsonObject &object);

private:
    QString m_markerPath;
};
