/*
 * Opens the update dialog when the update client enters a state that needs the user, and answers
 * manual checks with short alerts. The listener finds AppUpdates through its parents once it has
 * them, then follows the client's state changes and the manual check notifier, reconnecting
 * whenever either is replaced. A state change opens a dialog only on entering the dialog-worthy
 * group. The pending flag keeps at most one dialog queued or open and is cleared however the
 * dialog task ends.
 */
#include "widgets/updates/app_update_dialog_listener.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "widgets/app_alert.h"
#include "widgets/updates/app_update_dialog.h"
#include "widgets/updates/feed_setting_text.h"

#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

namespace {

const Logger &appUpdateDialogListenerLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

} // namespace

AppUpdateDialogListener::AppUpdateDialogListener(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

bool AppUpdateDialogListener::isDialogWorthy(UpdateState::Kind kind)
{
    switch (kind) {
    case UpdateState::Kind::available:
    case UpdateState::Kind::readyToInstall:
    case UpdateState::Kind::blockedBySupportPolicy:
    case UpdateState::Kind::freshInstallRequired:
        return true;
    default:
        return false;
    }
}

bool AppUpdateDialogListener::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Its providers are found through its parents, which it gets only after construction.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        dependenciesChanged();
    return handled;
}

void AppUpdateDialogListener::dependenciesChanged()
{
    // AppUpdates::changed also leads back here, so a client or notifier replaced inside the same
    // AppUpdates is picked up by the checks below.
    AppUpdates *updates = AppUpdates::of(this);
    if (updates != m_updates) {
        if (m_updates)
            m_updates->disconnect(this);
        m_updates = updates;
        if (updates)
            connect(
                updates, &AppUpdates::changed, this, &AppUpdateDialogListener::dependenciesChanged);
    }
    if (!updates)
        return;
    if (updates->client() != m_client) {
        if (m_client)
            m_client->disconnect(this);
        m_client = updates->client();
        if (m_client) {
            connect(m_client,
                    &UpdateClient::stateChanged,
                    this,
                    &AppUpdateDialogListener::onUpdaterStateChanged);
            // The current kind is recorded first so the next stateChanged compares against it. A
            // client that is already in a dialog-worthy state, such as available, gets its dialog
            // here without waiting for a transition.
            m_lastKind = m_client->state().kind();
            maybeShowForCurrentState();
        }
    }
    if (updates->manualCheck() != m_manualCheck) {
        if (m_manualCheck)
            m_manualCheck->disconnect(this);
        m_manualCheck = updates->manualCheck();
        connect(m_manualCheck,
                &ValueNotifierBase::valueChanged,
                this,
                &AppUpdateDialogListener::onManualCheckChanged);
    }
}

void AppUpdateDialogListener::onUpdaterStateChanged()
{
    const UpdateState::Kind kind = m_client->state().kind();
    // Only entering the group opens a dialog: idle to available opens one, while available to
    // readyToInstall stays inside the group and opens nothing.
    if (isDialogWorthy(kind) && !isDialogWorthy(m_lastKind))
        maybeShowForCurrentState();
    m_lastKind = kind;
}

void AppUpdateDialogListener::maybeShowForCurrentState()
{
    // A second trigger while a dialog is queued or open returns here, so two quick entries into
    // the group give one dialog.
    if (!m_client || m_dialogPending || !isDialogWorthy(m_client->state().kind()))
        return;
    m_dialogPending = true;
    // After the next frame; the timer dies with the listener.
    QTimer::singleShot(0, this, [this] {
        runDetached(showUpdateDialog(),
                    appUpdateDialogListenerLog(),
                    QStringLiteral("The update dialog failed"));
    });
}

QCoro::Task<> AppUpdateDialogListener::showUpdateDialog()
{
    // The listener may be destroyed before the coroutine resumes, so the guard reaches it only
    // through this pointer and clears the flag only if it still lives.
    const QPointer<AppUpdateDialogListener> self(this);
    // However the dialog ends, another may open later.
    const auto clearFlag = qScopeGuard([self] {
        if (self)
            self->m_dialogPending = false;
    });
    // With no client nothing opens, and the guard clears the flag at once.
    if (m_client)
        co_await resultOf(showAppDialog(new AppUpdateDialog(m_client), this, dialogSize));
}

void AppUpdateDialogListener::onManualCheckChanged()
{
    const std::shared_ptr<const ManualCheckResult> result = m_manualCheck->value();
    // A null value carries no result, so nothing is shown.
    if (!result)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    switch (result->kind()) {
    case ManualCheckResult::Kind::upToDate:
        showAppAlertDialog(this, nullptr, texts.upToDate(), {.height = alertHeight});
        break;
    case ManualCheckResult::Kind::failed:
        // When the feed setting stopped the check another try cannot help: the answer says why.
        if (const auto feedSetting = FeedSettingText::of(result->error().get(), texts)) {
            showAppAlertDialog(this, nullptr, *feedSetting, {.height = alertHeight});
        } else {
            showAppAlertDialog(this,
                               createAlertText(texts.anErrorOccurred()),
                               texts.updateFailed(),
                               {.height = alertHeight});
        }
        break;
    // No alert for these; a second dialog here would duplicate the one the state change opens.
    case ManualCheckResult::Kind::available:
    case ManualCheckResult::Kind::blockedBySupportPolicy:
    case ManualCheckResult::Kind::freshInstallRequired:
        // The client's change of state opens the update dialog.
        break;
    }
}
