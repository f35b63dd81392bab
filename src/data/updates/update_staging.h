#pragma once

#include "data/updates/linux_install_hand_off.h"
#include "data/updates/release_descriptor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class UpdateSteps;

// Puts a release in place for the install: downloads its archive into the updater folder,
// resuming after breaks, checks it against the signed size and SHA-256, unpacks it into the
// stage beside the install and records where the stage came from.
class UpdateStaging final : public QObject
{
    Q_OBJECT

public:
    // `network` outlives the staging.
    UpdateStaging(QNetworkAccessManager *network,
                  LinuxInstallHandOff installer,
                  QString updaterDirectory,
                  UpdateSteps &steps,
                  QObject *parent = nullptr);

    QString archivePath() const;
    QString provenancePath() const;

    // Gives the SHA-256 of the stage's provenance record. Fails with an UpdateError, leaving
    // neither archive nor stage behind.
    QCoro::Task<QString> stage(ReleaseDescriptor release);
    // Throws an UpdateError unless the stage is still the one recorded with that SHA-256.
    void checkUnchanged(const QString &provenanceSha256) const;

signals:
    void progress(qint64 receivedBytes, qint64 totalBytes);

private:
    QCoro::Task<> download(const ReleaseDescriptor &release);
    QCoro::Task<> unpack();
    QString writeProvenance(const ReleaseDescriptor &release) const;

    QNetworkAccessManager *m_network;
    LinuxInstallHandOff m_installer;
    QString m_updaterDirectory;
    UpdateSteps &m_steps;
};
