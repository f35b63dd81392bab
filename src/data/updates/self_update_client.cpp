#include "data/updates/self_update_client.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "core/logging/setup_logging.h"
#include "data/updates/archive_extractor.h"
#include "data/updates/resumable_download.h"
#include "data/updates/tree_removal.h"
#include "data/updates/update_address.h"
#include "data/updates/update_feed.h"
#include "data/updates/update_request.h"
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <utility>

namespace {

const Logger &selfUpdateClientLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

QString closedMessage()
{
    return QStringLiteral("The update client was closed.");
}

// A future that completes when the object it belongs to emits finished(). As the object's child
// it goes with the object, and an object destroyed first cancels the future.
class FinishedSignal final : public QObject
{
public:
    template<class T>
    explicit FinishedSignal(T *object)
        : QObject(object)
    {
        m_promise.start();
        connect(object, &T::finished, this, [this] { m_promise.finish(); });
    }

    QFuture<void> future() const { return m_promise.future(); }

private:
    QPromise<void> m_promise;
};

// Starts `object` (when `start` is given) and completes once it has emitted finished(). Fails
// when the object is destroyed first, or before the waiting task resumes: the client is closing.
template<class T>
QCoro::Task<> untilFinished(T *object, std::function<void()> start = {})
{
    const QPointer<T> alive(object);
    const QFuture<void> finished = (new FinishedSignal(object))->future();
    if (start)
        start();
    co_await resultOf(finished);
    if (!alive)
        throw UpdateError(closedMessage());
}

QCoro::Task<> completion(QFuture<void> future)
{
    co_await resultOf(std::move(future));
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

// The failure as the state and the futures report it.
std::shared_ptr<const UpdateError> asUpdateError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UpdateError &e) {
        return std::make_shared<const UpdateError>(e);
    } catch (...) {
        return UpdateError::make(describe(error));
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
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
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
    QTimer::singleShot(0, this, [this] {
        runDetached(
            startUp(), selfUpdateClientLog(), QStringLiteral("The update client could not start"));
    });
}

SelfUpdateClient::~SelfUpdateClient()
{
    // Running work ends with the replies and workers that go with this object; its tasks then
    // find the client gone and stop.
    const auto closed = UpdateError::make(closedMessage());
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

QCoro::Task<> SelfUpdateClient::startUp()
{
    const QPointer<SelfUpdateClient> self(this);
    step(QStringLiteral("Looking for a pending install"));
    std::optional<PendingInstall> marker;
    std::shared_ptr<const UpdateError> unreadable;
    try {
        marker = co_await resultOf(m_options.store->readPendingInstall(channel));
    } catch (...) {
        unreadable = UpdateError::make(QStringLiteral("The pending update could not be read: %1")
                                           .arg(describe(std::current_exception())));
    }
    if (!self)
        co_return;
    if (unreadable) {
        // A marker that cannot be read would fail every start; it goes.
        clearMarker();
        fail(unreadable);
    } else if (marker) {
        settle(*marker);
    } else {
        settled();
    }
}

void SelfUpdateClient::settle(const PendingInstall &marker)
{
    clearMarker();
    if (marker.updateVersion != m_options.appVersion) {
        fail(
            UpdateError::make(QStringLiteral("The update to version %1 was not installed.")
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
    startCheck();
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
        startCheck();
    return future;
}

void SelfUpdateClient::startCheck()
{
    m_checkRunning = true;
    m_release.reset();
    setState(UpdateState::checking());
    runDetached(check(), selfUpdateClientLog(), QStringLiteral("The update check failed"));
}

QCoro::Task<> SelfUpdateClient::check()
{
    const QPointer<SelfUpdateClient> self(this);
    std::shared_ptr<const UpdateError> error;
    try {
        co_await findRelease();
    } catch (...) {
        error = asUpdateError(std::current_exception());
    }
    if (error && self)
        failCheck(error);
}

QCoro::Task<> SelfUpdateClient::findRelease()
{
    const std::optional<QUrl> endpoint = m_options.settings->feedEndpoint();
    if (!endpoint) {
        if (m_checkPromises.empty()) {
            // Nobody asked: a build that does not update itself has nothing to report.
            selfUpdateClientLog().info(
                QStringLiteral("No update feed is configured; updates are not checked"));
            finishCheck(UpdateState::idle(), ManualCheckResult::Kind::upToDate);
            co_return;
        }
        throw UpdateError(QStringLiteral("No update feed is configured."));
    }
    m_feedAddress = *endpoint;
    QString path = m_feedAddress.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    m_feedAddress.setPath(path + UpdateFeed::fileName);
    if (!isAllowedUpdateAddress(m_feedAddress))
        throw UpdateError(QStringLiteral("The update feed must be an https address."));

    step(QStringLiteral("Reading the feed at %1").arg(redactedAddress(m_feedAddress)));
    const QByteArray feed
        = co_await fetch(m_feedAddress, QStringLiteral("The update feed could not be read: %1"));
    const std::optional<QUrl> address
        = UpdateFeed::parse(feed, m_feedAddress).descriptorAddress(channel);
    if (!address) {
        step(QStringLiteral("The feed has no release for the channel"));
        finishCheck(UpdateState::idle(), ManualCheckResult::Kind::upToDate);
        co_return;
    }

    const QByteArray descriptor
        = co_await fetch(*address, QStringLiteral("The release descriptor could not be read: %1"));
    const ReleaseDescriptor::Expected expected{
        m_options.expectedPackageId, channel, m_options.platform};
    m_release = ReleaseDescriptor::verify(
        descriptor, m_options.settings->signingKeys(), *address, expected);
    step(QStringLiteral("Release %1 verified with key %2")
             .arg(m_release->version(), m_release->keyId()));
    decide(*m_release);
}

void SelfUpdateClient::decide(const ReleaseDescriptor &release)
{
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
    } else if (!release.isMandatory()
               && m_options.settings->skippedVersion() == release.version()) {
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
        && QVersionNumber::fromString(m_options.appVersion) < m_release->minimumSupportedVersion();
}

void SelfUpdateClient::failCheck(const std::shared_ptr<const UpdateError> &error)
{
    m_release.reset();
    m_checkRunning = false;
    fail(error);
    for (auto &promise : std::exchange(m_checkPromises, {})) {
        promise.addResult(ManualCheckResult::make(ManualCheckResult::Kind::failed, error));
        promise.finish();
    }
}

void SelfUpdateClient::finishCheck(const UpdateState &state, ManualCheckResult::Kind kind)
{
    m_checkRunning = false;
    setState(state);
    for (auto &promise : std::exchange(m_checkPromises, {})) {
        promise.addResult(ManualCheckResult::make(kind));
        promise.finish();
    }
}

QCoro::Task<QByteArray> SelfUpdateClient::fetch(QUrl address, QString failure)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(ResumableDownload::transferTimeoutMs);
    QNetworkReply *reply = getUpdateResource(*m_network, request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxDocumentBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    co_await untilFinished(reply);
    reply->deleteLater();
    if (reply->property("tooLarge").toBool())
        throw UpdateError(failure.arg(QStringLiteral("the answer is too large.")));
    if (const auto refused = refusedRedirect(*reply)) {
        throw UpdateError(failure.arg(
            QStringLiteral("it was redirected to %1, an address the updater may not use.")
                .arg(*refused)));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError(failure.arg(redactAddresses(reply->errorString())));
    co_return reply->readAll();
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
    const QFuture<void> future = m_downloadFuture;
    runDetached(
        downloadAndStage(), selfUpdateClientLog(), QStringLiteral("The update download failed"));
    return future;
}

QCoro::Task<> SelfUpdateClient::downloadAndStage()
{
    const QPointer<SelfUpdateClient> self(this);
    std::shared_ptr<const UpdateError> error;
    try {
        co_await stage(*m_release);
    } catch (...) {
        error = asUpdateError(std::current_exception());
    }
    if (self)
        finishDownload(error);
}

QCoro::Task<> SelfUpdateClient::stage(ReleaseDescriptor release)
{
    installer().checkRelocatable();
    if (!QDir().mkpath(QFileInfo(archivePath()).absolutePath()))
        throw UpdateError(QStringLiteral("The updater folder could not be created."));

    step(QStringLiteral("Downloading %1 bytes from %2")
             .arg(release.archiveSize())
             .arg(redactedAddress(release.archiveAddress())));
    setState(UpdateState::downloading(0, release.archiveSize()));
    auto *download = new ResumableDownload(
        m_network, release.archiveAddress(), archivePath(), release.archiveSize(), this);
    connect(download, &ResumableDownload::progress, this, [this](qint64 received, qint64 total) {
        setState(UpdateState::downloading(received, total));
    });
    co_await untilFinished(download, [download] { download->start(); });
    download->deleteLater();
    if (download->error() || download->sha256() != release.archiveSha256()) {
        QFile::remove(archivePath());
        throw UpdateError(download->error().value_or(
            QStringLiteral("The downloaded update does not match its signed checksum.")));
    }
    step(QStringLiteral("The archive matches its signed checksum"));

    try {
        co_await removeTree(installer().stagePath());
    } catch (const UpdateError &error) {
        throw UpdateError(
            QStringLiteral("The previous stage could not be removed: %1").arg(error.message()));
    }

    auto *extractor = new ArchiveExtractor(archivePath(), installer().stagePath(), this);
    co_await untilFinished(extractor, [extractor] { extractor->start(); });
    extractor->deleteLater();
    QFile::remove(archivePath());
    try {
        if (extractor->error())
            throw UpdateError(*extractor->error());
        installer().checkStage();
        writeProvenance();
    } catch (const UpdateError &) {
        removeQuietly(installer().stagePath());
        throw;
    }
    step(QStringLiteral("Staged at %1").arg(installer().stagePath()));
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
    m_provenanceSha256
        = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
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
    const QFuture<void> future = m_installPromise->future();
    m_installPromise->start();
    setState(UpdateState::installing());
    runDetached(
        installAndHandOff(), selfUpdateClientLog(), QStringLiteral("The update install failed"));
    return future;
}

QCoro::Task<> SelfUpdateClient::installAndHandOff()
{
    const QPointer<SelfUpdateClient> self(this);
    std::shared_ptr<const UpdateError> error;
    try {
        co_await handOff();
    } catch (...) {
        error = asUpdateError(std::current_exception());
    }
    if (self)
        finishInstall(error);
}

QCoro::Task<> SelfUpdateClient::handOff()
{
    const QPointer<SelfUpdateClient> self(this);
    if (fileSha256(provenancePath()) != m_provenanceSha256)
        throw UpdateError(QStringLiteral("The staged update has changed since it was verified."));
    installer().checkStage();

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
    std::optional<QString> unrecorded;
    try {
        co_await resultOf(m_options.store->writePendingInstall(marker));
    } catch (...) {
        unrecorded = describe(std::current_exception());
    }
    if (!self)
        throw UpdateError(closedMessage());
    if (unrecorded) {
        throw UpdateError(
            QStringLiteral("The pending install could not be recorded: %1").arg(*unrecorded));
    }

    try {
        installer().replaceInstall(m_transactionId);
    } catch (const UpdateError &) {
        clearMarker();
        throw;
    }
    step(QStringLiteral("Version %1 is in place; restarting").arg(m_release->version()));
    // Should the restart fail, the new version is in place and the marker stays, so the next
    // start settles it.
    m_options.restart(installer());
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
    runDetached(completion(m_options.store->clearPendingInstall()),
                selfUpdateClientLog(),
                QStringLiteral("The pending-install marker could not be deleted"));
}

QCoro::Task<> SelfUpdateClient::removeTree(QString path)
{
    auto *removal = new TreeRemoval(path, this);
    co_await untilFinished(removal, [removal] { removal->start(); });
    removal->deleteLater();
    if (removal->error())
        throw UpdateError(*removal->error());
}

void SelfUpdateClient::removeQuietly(const QString &path)
{
    runDetached(removeTree(path),
                selfUpdateClientLog(),
                QStringLiteral("An old update folder was left behind"));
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
