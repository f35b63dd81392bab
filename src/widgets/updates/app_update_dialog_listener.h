#pragma once

#include "core/single_child_provider.h"
#include "data/updates/app_updates.h"
#include "data/updates/update_state.h"
#include "widgets/app_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

// Wraps the views below the shell. It opens the update dialog by itself whenever the client
// enters a state that needs the user (available, ready to install, blocked by support policy,
// fresh install required) and answers a manual check that found no update or failed with a short
// alert; a check that had no feed to read says so rather than asking to try again. At most one
// update dialog is open; it opens on entering that group of states, not on moving within it.
class AppUpdateDialogListener final : public SingleChildProvider
{
    Q_OBJECT

public:
    static constexpr AppDialogSize dialogSize{420, 200};
    static constexpr double alertHeight = 140;

    explicit AppUpdateDialogListener(QWidget *child, QWidget *parent = nullptr);

    // Set while an update dialog is pending or open.
    bool isDialogPending() const { return m_dialogPending; }

    static bool isDialogWorthy(UpdateState::Kind kind);

protected:
    bool event(QEvent *event) override;

private:
    void dependenciesChanged();
    void onUpdaterStateChanged();
    void maybeShowForCurrentState();
    QCoro::Task<> showUpdateDialog();
    void onManualCheckChanged();

    QPointer<AppUpdates> m_updates;
    QPointer<UpdateClient> m_client;
    QPointer<ManualCheckNotifier> m_manualCheck;
    bool m_dialogPending = false;
    UpdateState::Kind m_lastKind = UpdateState::Kind::idle;
};
