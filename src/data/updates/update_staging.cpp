/*
 * Stages a release in a fixed order. stage() checks that the install can be relocated, creates the
 * download folder, then downloads and verifies the archive. It then clears the old stage, unpacks
 * the archive into it, checks the result and writes a provenance record, and returns that record's
 * SHA-256. Each step is added to the shared UpdateSteps, and each failure comes out as an
 * UpdateError. checkUnchanged() later compares the record file's hash with the returned one.
 */
#include "data/updates/update_staging.h"

#include "data/updates/archive_extractor.h"
#include "data/updates/resumable_download.h"
#include "data/updates/update_address.h"
#include "data/updates/update_steps.h"
#include "data/updates/update_work.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <utility>

namespace {

QString fileSha256(const QString &path)
{
    // A file that cannot be opened gives an empty string, which never equals a hex digest, so
    // checkUnchanged() then throws.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

UpdateStaging::UpdateStaging(QNetworkAccessManager *network,
                             LinuxInstallHandOff installer,
                             QString updaterDirectory,
                             UpdateSteps &steps,
                             QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_installer(std::move(installer))
    , m_updaterDirectory(std::move(updaterDirectory))
    , m_steps(steps)
{}

QString UpdateStaging::archivePath() const
{
    return m_updaterDirectory + QStringLiteral("/download/update.archive");
}

QString UpdateStaging::provenancePath() const
{
    return m_updaterDirectory + QStringLiteral("/stage-provenance.json");
}

QCoro::Task<QString> UpdateStaging::stage(ReleaseDescriptor release)
{
    m_installer.checkRelocatable();
    // mkpath on the archive's parent folder creates both the updater folder and its download
    // folder, and it succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(archivePath()).absolutePath()))
        throw UpdateError(QStringLiteral("The updater folder could not be created."));

    co_await download(release);
    try {
        // The old stage is removed only after the download has been verified, so a failed download
        // leaves the previous stage as it was.
        co_await removeTree(m_installer.stagePath(), this);
    } catch (const UpdateError &error) {
        throw UpdateError(
            QStringLiteral("The previous stage could not be removed: %1").arg(error.message()));
    }
    co_await unpack();
    QString provenanceSha256;
    try {
        m_installer.checkStage();
        provenanceSha256 = writeProvenance(release);
    } catch (const UpdateError &) {
        removeTreeInBackground(m_installer.stagePath(), this);
        throw;
    }
    m_steps.add(QStringLiteral("Staged at %1").arg(m_installer.stagePath()));
    co_return provenanceSha256;
}

QCoro::Task<> UpdateStaging::download(const ReleaseDescriptor &release)
{
    m_steps.add(QStringLiteral("Downloading %1 bytes from %2")
                    .arg(release.archiveSize())
                    .arg(redactedAddress(release.archiveAddress())));
    emit progress(0, release.archiveSize());
    auto *download = new ResumableDownload(
        m_network, release.archiveAddress(), archivePath(), release.archiveSize(), this);
    connect(download, &ResumableDownload::progress, this, &UpdateStaging::progress);
    co_await untilFinished(download, [download] { download->start(); });
    download->deleteLater();
    // A transport error supplies the message when there is one; otherwise a hash that differs from
    // the signed one gives the checksum message. In both cases the archive on disk is deleted.
    if (download->error() || download->sha256() != release.archiveSha256()) {
        QFile::remove(archivePath());
        throw UpdateError(download->error().value_or(
            QStringLiteral("The downloaded update does not match its signed checksum.")));
    }
    m_steps.add(QStringLiteral("The archive matches its signed checksum"));
}

QCoro::Task<> UpdateStaging::unpack()
{
    auto *extractor = new ArchiveExtractor(archivePath(), m_installer.stagePath(), this);
    co_await untilFinished(extractor, [extractor] { extractor->start(); });
    extractor->deleteLater();
    // The archive is removed whether or not extraction succeeded, so a successful stage leaves
    // only the unpacked tree behind.
    QFile::remove(archivePath());
    if (extractor->error()) {
        removeTreeInBackground(m_installer.stagePath(), this);
        throw UpdateError(*extractor->error());
    }
}

QString UpdateStaging::writeProvenance(const ReleaseDescriptor &release) const
{
    const QJsonObject provenance{
        {QStringLiteral("keyId"), release.keyId()},
        {QStringLiteral("payload"), QString::fromLatin1(release.payload().toBase64())},
        {QStringLiteral("signature"), QString::fromLatin1(release.signature().toBase64())},
        {QStringLiteral("archiveSha256"), release.archiveSha256()},
        {QStringLiteral("stagingPath"), m_installer.stagePath()},
        {QStringLiteral("stagedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    // The digest is taken over exactly the bytes that are committed, so fileSha256() of the record
    // matches it until the file changes.
    const QByteArray text = QJsonDocument(provenance).toJson(QJsonDocument::Compact);
    // QSaveFile replaces the record only on commit(), so a failed write leaves any earlier record
    // whole.
    QSaveFile file(provenancePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw UpdateError(QStringLiteral("The stage's provenance could not be recorded."));
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

void UpdateStaging::checkUnchanged(const QString &provenanceSha256) const
{
    if (fileSha256(provenancePath()) != provenanceSha256)
        throw UpdateError(QStringLiteral("The staged update has changed since it was verified."));
    m_installer.checkStage();
}
