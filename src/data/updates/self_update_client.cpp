#include "data/updates/self_update_client.h"

#include "core/logging/logger.h"
#include "core/logging/setup_logging.h"
#include "data/updates/archive_extractor.h"
#include "data/updates/resumable_download.h"
#include "data/updates/tree_removal.h"
#include "data/updates/update_address.h"
#include "data/updates/update_feed.h"
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

const Logger &selfUpdateClientLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

template<class T, class Callback>
void whenFinished(const QFuture<T> &future, QObject *context, Callback callback)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher,
                     &QFutureWatcherBase::finished,
                     context,
                     [watcher, callback = std::move(callback)]() mutable {
                         watcher->deleteLater();
                         callback(watcher->future());
                     });
    watcher->setFuture(future);
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

QFuture<void> failedFuture(const QString &message)
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(UpdateError(message)));
    promise.finish();
    return future;
}

QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

bool isTransactionId(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

SelfUpdateClient::SelfUpdateClient(Options options, QObject *parent)
    : UpdateClient(parent)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this))
{
    if (!m_options.settings)
        m_options.settings = std::make_unique<UpdateSettings>();
    if (!m_options.installer)
        m_options.installer = LinuxInstallHandOff::forRunningApplication();
    if (m_options.expectedPackageId.isEmpty())
        m_options.expectedPackageId = applicationIdentifier;
    if (m_options.platform.isEmpty())
        m_options.platform = QStringLiteral("linux-") + QSysInfo::buildCpuArchitecture();
    if (m_options.appVersion.isEmpty())
        m_options.appVersion = PlatformServices::version();
    if (!m_options.restart) {
        m_options.restart = [](const LinuxInstallHandOff &installer) {
            installer.scheduleRestart();
            // The normal quit path shuts the engine down before the new version starts.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
    }
    // Started on the next turn, so that whoever created the client hears every change.
    QTimer::singleShot(0, this, &SelfUpdateClient::startUp);
}

SelfUpdateClient::~SelfUpdateClient()
{
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
    }
    delete m_download;
    delete m_extractor;
    const auto closed = UpdateError::make(QStringLiteral("The update client was closed."));
    for (auto &promise : m_checkPromises) {
        promise.addResult(ManualCheckResult::make(ManualCheckResult::Kind::failed, closed));
        promise.finish();
    }
    for (auto *promise : {&m_downloadPromise, &m_installPromise}) {
        if (*promise) {
            (*promise)->setException(std::make_exception_ptr(*closed));
            (*promise)->finish();
        }
    }
}

QString SelfUpdateClient::archivePath() const
{
    return m_options.updaterDirectory + QStringLiteral("/download/update.archive");
}

QString SelfUpdateClient::provenancePath() const
{
    return m_options.updaterDirectory + QStringLiteral("/stage-provenance.json");
}

void SelfUpdateClient::startUp()
{
    step(QStringLiteral("Looking for a pending install"));
    whenFinished(m_options.store->readPendingInstall(channel),
                 this,
                 [this](const QFuture<std::optional<PendingInstall>> &future) {
                     std::optional<PendingInstall> marker;
                     try {
                         marker = future.result();
                     } catch (...) {
                         // A marker that cannot be read would fail every start; it goes.
                         clearMarker();
                         fail(UpdateError::make(
                             QStringLiteral("The pending update could not be read: %1")
                                 .arg(describe(std::current_exception()))));
                         return;
                     }
                     if (marker) {
                         settle(*marker);
                         return;
                     }
                     settled();
                 });
}

void SelfUpdateClient::settle(const PendingInstall &marker)
{
    clearMarker();
    if (marker.updateVersion != m_options.appVersion) {
        fail(UpdateError::make(
                 QStringLiteral("The update to version %1 was not installed.")
                     .arg(marker.updateVersion.value_or(QStringLiteral("(unknown)")))),
             marker.diagnosticsText.value_or(QString()));
        return;
    }
    step(QStringLiteral("Version %1 was installed").arg(m_options.appVersion));
    selfUpdateClientLog().info(
        QStringLiteral("The update to version %1 was installed").arg(m_options.appVersion));
    if (marker.transactionId && isTransactionId(*marker.transactionId))
        removeQuietly(installer().previousInstallPath(*marker.transactionId));
    settled();
}

void SelfUpdateClient::settled()
{
    // A check the user started meanwhile already reports its own states.
    if (m_checkRunning)
        return;
    setState(UpdateState::idle());
    runCheck();
}

QFuture<std::shared_ptr<const ManualCheckResult>> SelfUpdateClient::checkManually()
{
    QPromise<std::shared_ptr<const ManualCheckResult>> promise;
    QFuture<std::shared_ptr<const ManualCheckResult>> future = promise.future();
    promise.start();
    switch (m_state.kind()) {
    case UpdateState::Kind::downloading:
    case UpdateState::Kind::readyToInstall:
    case UpdateState::Kind::installing:
        // An update is already in hand; checking again would throw it away.
        promise.addResult(ManualCheckResult::make(ManualCheckResult::Kind::available));
        promise.finish();
        return future;
    default:
        break;
    }
    m_checkPromises.push_back(std::move(promise));
    if (!m_checkRunning)
        runCheck();
    return future;
}

void SelfUpdateClient::runCheck()
{
    m_checkRunning = true;
    m_release.reset();
    setState(UpdateState::checking());

    const std::optional<QUrl> endpoint = m_options.settings->feedEndpoint();
    if (!endpoint) {
        failCheck(QStringLiteral("No update feed is configured."));
        return;
    }
    m_feedAddress = *endpoint;
    QString path = m_feedAddress.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    m_feedAddress.setPath(path + UpdateFeed::fileName);
    if (!isAllowedUpdateAddress(m_feedAddress)) {
        failCheck(QStringLiteral("The update feed must be an https address."));
        return;
    }
    step(QStringLiteral("Reading the feed at %1").arg(redactedAddress(m_feedAddress)));
    fetch(
        m_feedAddress,
        [this](const QByteArray &text) { checkFeed(text); },
        [this](const QString &error) {
            failCheck(QStringLiteral("The update feed could not be read: %1").arg(error));
        });
}

void SelfUpdateClient::checkFeed(const QByteArray &text)
{
    std::optional<QUrl> address;
    try {
        address = UpdateFeed::parse(text, m_feedAddress).descriptorAddress(channel);
    } catch (const UpdateError &error) {
        failCheck(error.message());
        return;
    }
    if (!address) {
        step(QStringLiteral("The feed has no release for the channel"));
        finishCheck(UpdateState::idle(), ManualCheckResult::Kind::upToDate);
        return;
    }
    fetch(
        *address,
        [this, address = *address](const QByteArray &descriptor) {
            checkDescriptor(descriptor, address);
        },
        [this](const QString &error) {
            failCheck(QStringLiteral("The release descriptor could not be read: %1").arg(error));
        });
}

void SelfUpdateClient::checkDescriptor(const QByteArray &text, const QUrl &address)
{
    ReleaseDescriptor::Expected expected{m_options.expectedPackageId, channel, m_options.platform};
    try {
        m_release = ReleaseDescriptor::verify(text,
                                              m_options.settings->signingKeys(),
                                              address,
                                              expected);
    } catch (const UpdateError &error) {
        failCheck(error.message());
        return;
    }
    const ReleaseDescriptor &release = *m_release;
    step(QStringLiteral("Release %1 verified with key %2").arg(release.version(), release.keyId()));

    const QVersionNumber running = QVersionNumber::fromString(m_options.appVersion);
    if (release.versionNumber() <= running) {
        m_release.reset();
        finishCheck(UpdateState::idle(), ManualCheckResult::Kind::upToDate);
        return;
    }
    const bool unsupported = runningVersionUnsupported();
    if (release.freshInstallRequired()) {
        finishCheck(UpdateState::freshInstallRequired(release.freshInstallMessage(),
                                                      release.isMandatory() || unsupported),
                    ManualCheckResult::Kind::freshInstallRequired);
    } else if (unsupported) {
        finishCheck(UpdateState::blockedBySupportPolicy(),
                    ManualCheckResult::Kind::blockedBySupportPolicy);
    } else if (!release.isMandatory() && m_options.settings->skippedVersion() == release.version()) {
        step(QStringLiteral("Version %1 was skipped").arg(release.version()));
        m_release.reset();
        finishCheck(UpdateState::idle(), ManualCheckResult::Kind::upToDate);
    } else {
        finishCheck(UpdateState::available(release.version(), release.isMandatory()),
                    ManualCheckResult::Kind::available);
    }
}

bool SelfUpdateClient::runningVersionUnsupported() const
{
    return m_release
           && QVersionNumber::fromString(m_options.appVersion)
                  < m_release->minimumSupportedVersion();
}

void SelfUpdateClient::failCheck(const QString &message)
{
    m_release.reset();
    m_checkRunning = false;
    const auto error = fail(UpdateError::make(message));
    for (auto &promise : std::exchange(m_checkPromises, {})) {
        promise.addResult(ManualCheckResult::make(ManualCheckResult::Kind::failed, error));
        promise.finish();
    }
}

void SelfUpdateClient::finishCheck(const UpdateState &state,
                                   ManualCheckResult::Kind kind,
                                   const std::shared_ptr<const UpdateError> &error)
{
    m_checkRunning = false;
    setState(state);
    for (auto &promise : std::exchange(m_checkPromises, {})) {
        promise.addResult(ManualCheckResult::make(kind, error));
        promise.finish();
    }
}

void SelfUpdateClient::fetch(const QUrl &address,
                             std::function<void(const QByteArray &)> onData,
                             std::function<void(const QString &)> onError)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(ResumableDownload::transferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > maxDocumentBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply,
            &QNetworkReply::finished,
            this,
            [reply, onData = std::move(onData), onError = std::move(onError)] {
                reply->deleteLater();
                if (reply->property("tooLarge").toBool())
                    onError(QStringLiteral("the answer is too large."));
                else if (reply->error() != QNetworkReply::NoError)
                    onError(redactAddresses(reply->errorString()));
                else
                    onData(reply->readAll());
            });
}

QFuture<void> SelfUpdateClient::download()
{
    switch (m_state.kind()) {
    case UpdateState::Kind::downloading:
        return m_downloadFuture;
    case UpdateState::Kind::readyToInstall:
        return QtFuture::makeReadyFuture();
    case UpdateState::Kind::available:
    case UpdateState::Kind::blockedBySupportPolicy:
        if (m_release)
            break;
        [[fallthrough]];
    default:
        return failedFuture(QStringLiteral("No update is available to download."));
    }

    m_downloadPromise.emplace();
    m_downloadFuture = m_downloadPromise->future();
    m_downloadPromise->start();
    try {
        installer().checkRelocatable();
    } catch (const UpdateError &error) {
        QFuture<void> future = m_downloadFuture;
        finishDownload(std::make_shared<const UpdateError>(error));
        return future;
    }
    if (!QDir().mkpath(QFileInfo(archivePath()).absolutePath())) {
        QFuture<void> future = m_downloadFuture;
        finishDownload(
            UpdateError::make(QStringLiteral("The updater folder could not be created.")));
        return future;
    }
    step(QStringLiteral("Downloading %1 bytes from %2")
             .arg(m_release->archiveSize())
             .arg(redactedAddress(m_release->archiveAddress())));
    setState(UpdateState::downloading(0, m_release->archiveSize()));
    m_download = new ResumableDownload(m_network,
                                       m_release->archiveAddress(),
                                       archivePath(),
                                       m_release->archiveSize(),
                                       this);
    connect(m_download, &ResumableDownload::progress, this, [this](qint64 received, qint64 total) {
        setState(UpdateState::downloading(received, total));
    });
    connect(m_download, &ResumableDownload::finished, this, &SelfUpdateClient::onDownloaded);
    QFuture<void> future = m_downloadFuture;
    m_download->start();
    return future;
}

void SelfUpdateClient::onDownloaded()
{
    ResumableDownload *download = m_download;
    m_download = nullptr;
    download->deleteLater();
    if (download->error()) {
        QFile::remove(archivePath());
        finishDownload(UpdateError::make(*download->error()));
        return;
    }
    if (download->sha256() != m_release->archiveSha256()) {
        QFile::remove(archivePath());
        finishDownload(UpdateError::make(
            QStringLiteral("The downloaded update does not match its signed checksum.")));
        return;
    }
    step(QStringLiteral("The archive matches its signed checksum"));
    auto *removal = new TreeRemoval(installer().stagePath(), this);
    connect(removal, &TreeRemoval::finished, this, [this, removal] {
        removal->deleteLater();
        if (removal->error()) {
            finishDownload(
                UpdateError::make(QStringLiteral("The previous stage could not be removed: %1")
                                      .arg(*removal->error())));
            return;
        }
        unpack();
    });
    removal->start();
}

void SelfUpdateClient::unpack()
{
    m_extractor = new ArchiveExtractor(archivePath(), installer().stagePath(), this);
    connect(m_extractor, &ArchiveExtractor::finished, this, &SelfUpdateClient::onUnpacked);
    m_extractor->start();
}

void SelfUpdateClient::onUnpacked()
{
    ArchiveExtractor *extractor = m_extractor;
    m_extractor = nullptr;
    extractor->deleteLater();
    QFile::remove(archivePath());
    try {
        if (extractor->error())
            throw UpdateError(*extractor->error());
        installer().checkStage();
        writeProvenance();
    } catch (const UpdateError &error) {
        removeQuietly(installer().stagePath());
        finishDownload(std::make_shared<const UpdateError>(error));
        return;
    }
    step(QStringLiteral("Staged at %1").arg(installer().stagePath()));
    finishDownload(nullptr);
}

void SelfUpdateClient::writeProvenance()
{
    const QJsonObject provenance{
        {QStringLiteral("keyId"), m_release->keyId()},
        {QStringLiteral("payload"), QString::fromLatin1(m_release->payload().toBase64())},
        {QStringLiteral("signature"), QString::fromLatin1(m_release->signature().toBase64())},
        {QStringLiteral("archiveSha256"), m_release->archiveSha256()},
        {QStringLiteral("stagingPath"), installer().stagePath()},
        {QStringLiteral("stagedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    const QByteArray text = QJsonDocument(provenance).toJson(QJsonDocument::Compact);
    QSaveFile file(provenancePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw UpdateError(QStringLiteral("The stage's provenance could not be recorded."));
    m_provenanceSha256 = QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

void SelfUpdateClient::finishDownload(const std::shared_ptr<const UpdateError> &error)
{
    std::optional<QPromise<void>> promise = std::exchange(m_downloadPromise, std::nullopt);
    if (error) {
        fail(error);
        if (promise)
            promise->setException(std::make_exception_ptr(*error));
    } else {
        setState(
            UpdateState::readyToInstall(m_release->isMandatory() || runningVersionUnsupported()));
    }
    if (promise)
        promise->finish();
}

QFuture<void> SelfUpdateClient::installAndRestart()
{
    if (m_state.kind() == UpdateState::Kind::installing && m_installPromise)
        return m_installPromise->future();
    if (m_state.kind() != UpdateState::Kind::readyToInstall || !m_release)
        return failedFuture(QStringLiteral("No update is ready to install."));

    m_installPromise.emplace();
    QFuture<void> future = m_installPromise->future();
    m_installPromise->start();
    setState(UpdateState::installing());
    try {
        if (fileSha256(provenancePath()) != m_provenanceSha256)
            throw UpdateError(
                QStringLiteral("The staged update has changed since it was verified."));
        installer().checkStage();
    } catch (const UpdateError &error) {
        finishInstall(std::make_shared<const UpdateError>(error));
        return future;
    }

    m_transactionId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    step(QStringLiteral("Handing version %1 to the installer").arg(m_release->version()));
    PendingInstall marker;
    marker.createdAt = QDateTime::currentDateTimeUtc();
    marker.packageVersion = packageVersion;
    marker.platform = markerPlatform;
    marker.channel = channel;
    marker.appVersion = m_options.appVersion;
    marker.updateVersion = m_release->version();
    marker.updateBuildNumber = m_release->buildNumber();
    marker.expectedPackageId = m_options.expectedPackageId;
    marker.stagingPath = installer().stagePath();
    marker.stageProvenanceSha256 = m_provenanceSha256;
    marker.diagnosticsText = report(QString(), QString()).toPlainText();
    marker.transactionId = m_transactionId;
    whenFinished(m_options.store->writePendingInstall(marker), this, [this](QFuture<void> written) {
        try {
            written.waitForFinished();
        } catch (...) {
            finishInstall(
                UpdateError::make(QStringLiteral("The pending install could not be recorded: %1")
                                      .arg(describe(std::current_exception()))));
            return;
        }
        writeMarkerAndSwap();
    });
    return future;
}

void SelfUpdateClient::writeMarkerAndSwap()
{
    try {
        installer().replaceInstall(m_transactionId);
    } catch (const UpdateError &error) {
        clearMarker();
        finishInstall(std::make_shared<const UpdateError>(error));
        return;
    }
    step(QStringLiteral("Version %1 is in place; restarting").arg(m_release->version()));
    try {
        m_options.restart(installer());
    } catch (const UpdateError &error) {
        // The new version is in place and the marker stays, so the next start settles it.
        finishInstall(std::make_shared<const UpdateError>(error));
        return;
    }
    finishInstall(nullptr);
}

void SelfUpdateClient::finishInstall(const std::shared_ptr<const UpdateError> &error)
{
    std::optional<QPromise<void>> promise = std::exchange(m_installPromise, std::nullopt);
    if (error) {
        fail(error);
        if (promise)
            promise->setException(std::make_exception_ptr(*error));
    }
    if (promise)
        promise->finish();
}

void SelfUpdateClient::skipVersion()
{
    if (m_state.kind() != UpdateState::Kind::available || !m_release)
        return;
    step(QStringLiteral("Skipping version %1").arg(m_release->version()));
    m_options.settings->setSkippedVersion(m_release->version());
}

void SelfUpdateClient::openFreshInstallDownload()
{
    const std::optional<QUrl> address = m_release ? m_release->freshInstallAddress() : std::nullopt;
    if (!address) {
        selfUpdateClientLog().warning(
            QStringLiteral("The release names no fresh-install download"));
        return;
    }
    // Only https: the address comes from the network, and other schemes could open local files
    // or programs.
    if (!address->isValid() || address->scheme().toLower() != QStringLiteral("https")
        || address->host().isEmpty()) {
        selfUpdateClientLog().warning(
            QStringLiteral("Refused to open the fresh-install download: it is not an "
                           "https address"));
        return;
    }
    PlatformServices::urlOpener().openUrl(*address);
}

void SelfUpdateClient::clearMarker()
{
    whenFinished(m_options.store->clearPendingInstall(), this, [](QFuture<void> cleared) {
        try {
            cleared.waitForFinished();
        } catch (...) {
            selfUpdateClientLog().warning(
                QStringLiteral("The pending-install marker could not be deleted: %1")
                    .arg(describe(std::current_exception())));
        }
    });
}

void SelfUpdateClient::removeQuietly(const QString &path)
{
    auto *removal = new TreeRemoval(path, this);
    connect(removal, &TreeRemoval::finished, this, [removal] {
        removal->deleteLater();
        if (removal->error())
            selfUpdateClientLog().warning(*removal->error());
    });
    removal->start();
}

void SelfUpdateClient::setState(UpdateState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

std::shared_ptr<const UpdateError> SelfUpdateClient::fail(std::shared_ptr<const UpdateError> error,
                                                          const QString &previousReport)
{
    step(QStringLiteral("Failed: %1").arg(error->message()));
    setState(UpdateState::failed(error, report(error->toString(), previousReport)));
    return error;
}

void SelfUpdateClient::step(const QString &text)
{
    m_steps.append(QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + text);
    if (m_steps.size() > maxReportSteps)
        m_steps.removeFirst();
}

UpdateProblemReport SelfUpdateClient::report(const QString &error,
                                             const QString &previousReport) const
{
    UpdateProblemReport::Contents contents;
    contents.generatedAt = QDateTime::currentDateTimeUtc();
    contents.clientVersion = packageVersion;
    contents.appVersion = m_options.appVersion;
    contents.platform = m_options.platform;
    contents.channel = channel;
    contents.feedAddress = m_feedAddress;
    contents.state = UpdateState::kindName(m_state.kind());
    contents.offeredVersion = m_release ? m_release->version() : QString();
    contents.error = error;
    contents.steps = m_steps;
    contents.previousReport = previousReport;
    return UpdateProblemReport(std::move(contents));
}
