/*
 * Implements the self-update client: one network manager, plus check, staging and install workers
 * built from the completed Options, driven by coroutine tasks started with runDetached. The
 * start-up task settles any pending-install marker before the quiet check. download and
 * installAndRestart each check the current state, create a promise and run a task whose finish
 * method sets the state and resolves that promise. Each task holds a QPointer to the client and
 * stops after an await when the client is gone. m_release, set by a successful check, is what
 * download, install, skip and the fresh-install link act on.
 */
#include "data/updates/self_update_client.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/setup_logging.h"
#include "data/updates/update_check.h"
#include "data/updates/update_install.h"
#include "data/updates/update_staging.h"
#include "data/updates/update_work.h"
#include "data/updates/updates_log.h"
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <utility>

namespace {

// A future already finished with an UpdateError, for calls the current state refuses; waiting on
// its result rethrows that error.
QFuture<void> failedFuture(const QString &message)
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(UpdateError(message)));
    promise.finish();
    return future;
}

// The options with what was left out filled in.
SelfUpdateClient::Options completed(SelfUpdateClient::Options options)
{
    if (!options.settings)
        options.settings = std::make_unique<UpdateSettings>();
    if (!options.installer)
        options.installer = LinuxInstallHandOff::forRunningApplication();
    if (options.expectedPackageId.isEmpty())
        options.expectedPackageId = applicationIdentifier;
    // Example: on an x86_64 build the platform becomes "linux-x86_64".
    if (options.platform.isEmpty())
        options.platform = QStringLiteral("linux-") + QSysInfo::buildCpuArchitecture();
    if (options.appVersion.isEmpty())
        options.appVersion = PlatformServices::version();
    if (!options.restart) {
        // Default restart: schedules the installer's restart, then quits on a later event-loop
        // turn, so the current call returns first.
        options.restart = [](const LinuxInstallHandOff &installer) {
            installer.scheduleRestart();
            // The normal quit path shuts the engine down before the new version starts.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
    }
    return options;
}

} // namespace

// Order matters: m_options is completed first. m_check, m_staging and m_install then take its
// settings and installer by reference. store and restart are moved into UpdateInstall, so those
// Options fields are empty afterwards.
SelfUpdateClient::SelfUpdateClient(Options options, QObject *parent)
    : UpdateClient(parent)
    , m_options(completed(std::move(options)))
    , m_network(new QNetworkAccessManager(this))
    , m_check(new UpdateCheck(m_network,
                              *m_options.settings,
                              {m_options.expectedPackageId, channel, m_options.platform},
                              m_options.appVersion,
                              m_steps,
                              this))
    , m_staging(new UpdateStaging(
          m_network, *m_options.installer, m_options.updaterDirectory, m_steps, this))
    , m_install(new UpdateInstall(std::move(m_options.store),
                                  *m_options.installer,
                                  std::move(m_options.restart),
                                  m_steps,
                                  this))
{
    // The transfer timeout is in milliseconds; with the default, an answer that stays silent for
    // 30000 ms fails.
    m_network->setTransferTimeout(int(m_options.idleTimeout.count()));
    // Staging progress becomes the downloading state, e.g. 4096 of 10000 bytes.
    connect(m_staging, &UpdateStaging::progress, this, [this](qint64 received, qint64 total) {
        setState(UpdateState::downloading(received, total));
    });
    // Started on the next turn, so that whoever created the client hears every change.
    QTimer::singleShot(0, this, [this] {
        runDetached(startUp(), updatesLog(), QStringLiteral("The update client could not start"));
    });
}

SelfUpdateClient::~SelfUpdateClient()
{
    // Running work ends with the replies and workers that go with this object; its tasks then
    // find the client gone and stop.
    const auto closed = std::make_shared<const UpdateError>(updateClientClosed());
    // Waiting manual checks get a failed result and open download and install promises get the
    // closed error, so their futures finish.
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
    return m_staging->archivePath();
}

QString SelfUpdateClient::provenancePath() const
{
    return m_staging->provenancePath();
}

const LinuxInstallHandOff &SelfUpdateClient::installer() const
{
    return m_install->installer();
}

// Reads the marker left by a previous hand-off and settles it before the first check; a read
// failure becomes a recorded error rather than leaving the task.
QCoro::Task<> SelfUpdateClient::startUp()
{
    const QPointer<SelfUpdateClient> self(this);
    m_steps.add(QStringLiteral("Looking for a pending install"));
    std::optional<PendingInstall> marker;
    std::shared_ptr<const UpdateError> unreadable;
    try {
        marker = co_await resultOf(m_install->readPendingInstall(channel));
    } catch (...) {
        unreadable = UpdateError::make(QStringLiteral("The pending update could not be read: %1")
                                           .arg(UpdateError::describe(std::current_exception())));
    }
    // The client may have been destroyed during the await; nothing after this may touch it then.
    if (!self)
        co_return;
    if (unreadable) {
        // A marker that cannot be read would fail every start; it goes.
        m_install->clearMarker();
        fail(unreadable);
    } else if (!marker) {
        settled();
    } else if (const auto notInstalled = m_install->settle(*marker, m_options.appVersion)) {
        fail(notInstalled, marker->diagnosticsText.value_or(QString()));
    } else {
        settled();
    }
}

void SelfUpdateClient::settled()
{
    // A check the user started meanwhile already reports its own states.
    if (m_checkRunning)
        return;
    setState(UpdateState::idle());
    startCheck();
}

// The future resolves when the running or next check finishes; several calls during one check
// share it through m_checkPromises.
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
    // A check already running, quiet or manual, answers this promise too.
    if (!m_checkRunning)
        startCheck();
    return future;
}

// Forgets the previous release first, so download and skip have nothing to act on until this check
// offers one.
void SelfUpdateClient::startCheck()
{
    m_checkRunning = true;
    m_release.reset();
    setState(UpdateState::checking());
    runDetached(check(), updatesLog(), QStringLiteral("The update check failed"));
}

// Runs one feed check; its outcome carries the state to show, the manual-check kind and any
// offered release.
QCoro::Task<> SelfUpdateClient::check()
{
    const std::optional<QUrl> endpoint = m_options.settings->feedEndpoint();
    if (!endpoint) {
        // A build that does not update itself: the state says so from the quiet check on.
        updatesLog().info(QStringLiteral("No update feed is configured; updates are not checked"));
        failCheck(UpdateError::make(UpdateError::noFeedConfiguredMessage));
        co_return;
    }
    const QPointer<SelfUpdateClient> self(this);
    std::optional<UpdateCheck::Outcome> outcome;
    std::shared_ptr<const UpdateError> error;
    try {
        outcome = co_await m_check->run(*endpoint);
    } catch (...) {
        error = UpdateError::from(std::current_exception());
    }
    if (!self)
        co_return;
    if (error) {
        failCheck(error);
        co_return;
    }
    // outcome is empty only when an error was caught, and that case returned above.
    m_release = std::move(outcome->release);
    finishCheck(outcome->state, outcome->kind);
}

// Every waiting manual check gets the same error; exchange empties the list, so checks asked for
// later start a new one.
void SelfUpdateClient::failCheck(const std::shared_ptr<const UpdateError> &error)
{
    m_release.reset();
    m_checkRunning = false;
    // Without a feed nothing went wrong: no step or problem report records it.
    if (error->isNoFeedConfigured())
        setState(UpdateState::failed(error, UpdateProblemReport()));
    else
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

// Decided by state: a running download returns its shared future and a staged one a ready future.
// Only available or blockedBySupportPolicy with a release starts a new download.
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

    // Kept in m_downloadFuture, so repeated calls while downloading get this same future.
    m_downloadPromise.emplace();
    m_downloadFuture = m_downloadPromise->future();
    m_downloadPromise->start();
    const QFuture<void> future = m_downloadFuture;
    runDetached(downloadAndStage(), updatesLog(), QStringLiteral("The update download failed"));
    return future;
}

QCoro::Task<> SelfUpdateClient::downloadAndStage()
{
    const QPointer<SelfUpdateClient> self(this);
    std::shared_ptr<const UpdateError> error;
    QString provenanceSha256;
    try {
        // stage yields a SHA-256 that is kept and later passed to checkUnchanged before the
        // hand-off.
        provenanceSha256 = co_await m_staging->stage(*m_release);
    } catch (...) {
        error = UpdateError::from(std::current_exception());
    }
    if (!self)
        co_return;
    if (!error)
        m_provenanceSha256 = provenanceSha256;
    finishDownload(error);
}

void SelfUpdateClient::finishDownload(const std::shared_ptr<const UpdateError> &error)
{
    // The state is set before the promise finishes, so code continuing from the future sees failed
    // or readyToInstall.
    std::optional<QPromise<void>> promise = std::exchange(m_downloadPromise, std::nullopt);
    if (error) {
        fail(error);
        if (promise)
            promise->setException(std::make_exception_ptr(*error));
    } else {
        // The flag is true when the release is mandatory or the running version is unsupported.
        setState(
            UpdateState::readyToInstall(m_release->isMandatory() || runningVersionUnsupported()));
    }
    if (promise)
        promise->finish();
}

QFuture<void> SelfUpdateClient::installAndRestart()
{
    // A second call while installing returns the same future; any state other than readyToInstall,
    // or no release, is refused.
    if (m_state.kind() == UpdateState::Kind::installing && m_installPromise)
        return m_installPromise->future();
    if (m_state.kind() != UpdateState::Kind::readyToInstall || !m_release)
        return failedFuture(QStringLiteral("No update is ready to install."));

    m_installPromise.emplace();
    const QFuture<void> future = m_installPromise->future();
    m_installPromise->start();
    // Installing is set before the task starts, so a repeated call takes the first branch above.
    setState(UpdateState::installing());
    runDetached(installAndHandOff(), updatesLog(), QStringLiteral("The update install failed"));
    return future;
}

QCoro::Task<> SelfUpdateClient::installAndHandOff()
{
    const QPointer<SelfUpdateClient> self(this);
    std::shared_ptr<const UpdateError> error;
    try {
        co_await handOff();
    } catch (...) {
        error = UpdateError::from(std::current_exception());
    }
    if (self)
        finishInstall(error);
}

QCoro::Task<> SelfUpdateClient::handOff()
{
    // Runs before anything is handed off; if it throws, no hand-off happens and installAndHandOff
    // turns the exception into a failure.
    m_staging->checkUnchanged(m_provenanceSha256);
    m_steps.add(QStringLiteral("Handing version %1 to the installer").arg(m_release->version()));
    co_await m_install->handOff(pendingInstall());
}

PendingInstall SelfUpdateClient::pendingInstall() const
{
    // Records this run's versions, the stage path and provenance hash, and a plain-text report
    // that startUp passes on as the previous report if settling finds the install failed.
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
    return marker;
}

void SelfUpdateClient::finishInstall(const std::shared_ptr<const UpdateError> &error)
{
    // On success only the promise finishes; the state stays installing.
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
    // Only a release offered in the available state can be skipped; its version goes into the
    // settings and the state is left as it is.
    if (m_state.kind() != UpdateState::Kind::available || !m_release)
        return;
    m_steps.add(QStringLiteral("Skipping version %1").arg(m_release->version()));
    m_options.settings->setSkippedVersion(m_release->version());
}

void SelfUpdateClient::openFreshInstallDownload()
{
    const std::optional<QUrl> address = m_release ? m_release->freshInstallAddress() : std::nullopt;
    if (!address) {
        updatesLog().warning(QStringLiteral("The release names no fresh-install download"));
        return;
    }
    // Only https: the address comes from the network, and other schemes could open local files
    // or programs.
    if (!address->isValid() || address->scheme().toLower() != QStringLiteral("https")
        || address->host().isEmpty()) {
        updatesLog().warning(
            QStringLiteral("Refused to open the fresh-install download: it is not an "
                           "https address"));
        return;
    }
    // Reached only for a valid address with an https scheme, matched in any case, and a non-empty
    // host.
    PlatformServices::urlOpener().openUrl(*address);
}

bool SelfUpdateClient::runningVersionUnsupported() const
{
    // False when no release is held.
    return m_release && m_check->runningVersionUnsupported(*m_release);
}

// Every state change passes through here and emits stateChanged, even if the new state equals the
// old one.
void SelfUpdateClient::setState(UpdateState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void SelfUpdateClient::fail(const std::shared_ptr<const UpdateError> &error,
                            const QString &previousReport)
{
    // The failure is added as a step before the report is built, so the report's steps end with
    // it.
    m_steps.add(QStringLiteral("Failed: %1").arg(error->message()));
    setState(UpdateState::failed(error, report(error->toString(), previousReport)));
}

// A snapshot of the client now: versions, platform, channel, feed address, state name, offered
// version and steps so far, plus the given error and previous report; pendingInstall calls it with
// both empty.
UpdateProblemReport SelfUpdateClient::report(const QString &error,
                                             const QString &previousReport) const
{
    UpdateProblemReport::Contents contents;
    contents.generatedAt = QDateTime::currentDateTimeUtc();
    contents.clientVersion = packageVersion;
    contents.appVersion = m_options.appVersion;
    contents.platform = m_options.platform;
    contents.channel = channel;
    contents.feedAddress = m_check->feedAddress();
    contents.state = UpdateState::kindName(m_state.kind());
    contents.offeredVersion = m_release ? m_release->version() : QString();
    contents.error = error;
    contents.steps = m_steps.list();
    contents.previousReport = previousReport;
    return UpdateProblemReport(std::move(contents));
}
