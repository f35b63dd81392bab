/*
 * Creates the update client one event-loop turn after construction, through a factory that
 * receives a JSON recovery store in the updater folder, then emits changed() so dependants can
 * find it. A manual check runs as a coroutine that publishes its result into the
 * ManualCheckNotifier. A QPointer guards that write in case the provider is deleted while the
 * check is pending. The client's stateChanged announcements are filtered so that each new failure
 * error is logged and written to the failure log file once.
 */
#include "data/updates/app_updates.h"

#include "core/future_result.h"
#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/self_update_client.h"
#include "data/updates/update_failure_log.h"
#include "platform/platform_services.h"

#include <QTimer>

#include <utility>

namespace {

const Logger &appUpdatesLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

// The default ClientFactory: moves the store and the folder path into the SelfUpdateClient
// options.
std::unique_ptr<UpdateClient> createSelfUpdateClient(std::unique_ptr<UpdateRecoveryStore> store,
                                                     const QString &updaterDirectory)
{
    SelfUpdateClient::Options options;
    options.store = std::move(store);
    options.updaterDirectory = updaterDirectory;
    return std::make_unique<SelfUpdateClient>(std::move(options));
}

} // namespace

AppUpdates::AppUpdates(QWidget *child, QWidget *parent)
    : AppUpdates(child, createSelfUpdateClient, parent)
{}

AppUpdates::AppUpdates(QWidget *child, ClientFactory factory, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_factory(std::move(factory))
    , m_manualCheck(new ManualCheckNotifier({}, this))
{
    // A zero timer defers creation until the event loop turns. Until then client() is null and
    // checkForUpdates() returns at once.
    QTimer::singleShot(0, this, &AppUpdates::initializeController);
}

AppUpdates::~AppUpdates()
{
    // Disconnected first so that nothing the client emits while it is destroyed reaches
    // onControllerStateChanged(), which reads m_client.
    if (m_client)
        m_client->disconnect(this);
    m_client.reset();
}

AppUpdates *AppUpdates::of(const QWidget *widget)
{
    return findProvider<AppUpdates>(widget);
}

QString AppUpdates::updaterDirectory()
{
    return PlatformServices::applicationSupportDirectory() + u'/' + updaterFolderName;
}

void AppUpdates::initializeController()
{
    const QString folder = updaterDirectory();
    // The recovery store's file lives in the same folder that is passed to the factory.
    auto store = std::make_unique<JsonFileUpdateRecoveryStore>(
        folder + u'/' + JsonFileUpdateRecoveryStore::fileName);
    try {
        // A throwing factory is logged as severe and leaves the provider without a client. A
        // factory returning null does the same without a log entry. Neither case connects the
        // signal or emits changed().
        m_client = m_factory(std::move(store), folder);
    } catch (const std::exception &e) {
        appUpdatesLog().severe(QStringLiteral("The update client could not be created"),
                               LogError::fromException(e));
        return;
    }
    if (!m_client)
        return;
    connect(
        m_client.get(), &UpdateClient::stateChanged, this, &AppUpdates::onControllerStateChanged);
    emit changed();
}

QCoro::Task<> AppUpdates::checkForUpdates()
{
    if (!m_client)
        co_return;
    // The coroutine can resume after this provider is gone; the QPointer is null then and the
    // result is dropped.
    const QPointer<AppUpdates> self(this);
    auto result = co_await resultOf(m_client->checkManually());
    if (self)
        self->m_manualCheck->setValue(std::move(result));
}

void AppUpdates::onControllerStateChanged()
{
    const UpdateState &state = m_client->state();
    // The client announces every change while it stays failed; only a new error is written.
    if (state.kind() != UpdateState::Kind::failed || !state.error()
        || state.error() == m_lastFailure) {
        return;
    }
    // A check without a feed failed nothing, and the last real failure's log stays.
    if (state.error()->isNoFeedConfigured())
        return;
    // Errors are compared by pointer, so an equal error held in a new object counts as new. It is
    // stored before writing, so a failed write is not retried on the next announcement.
    m_lastFailure = state.error();
    writeFailureLog(state);
}

void AppUpdates::writeFailureLog(const UpdateState &state)
{
    // Joins the current UTC time, the error and the problem report as plain text. It goes to the
    // log first, so it survives a failed file write, which only adds a warning.
    const QString text = UpdateFailureLog::text(
        QDateTime::currentDateTimeUtc(), *state.error(), state.problemReport().toPlainText());
    appUpdatesLog().warning(text);
    try {
        UpdateFailureLog::write(updaterDirectory() + u'/' + UpdateFailureLog::fileName, text);
    } catch (const std::exception &e) {
        appUpdatesLog().warning(QStringLiteral("The update failure log could not be written"),
                                LogError::fromException(e));
    }
}
