/*
 * Maps the update client's state kind to one localised line, and treats an absent client like a
 * check in progress.
 */
#include "pages/about/update_status_text.h"

#include "data/updates/update_state.h"
#include "widgets/updates/feed_setting_text.h"

QString UpdateStatusText::of(const UpdateClient *client, const AppLocalizations &l10n)
{
    if (!client)
        return l10n.checkingForUpdate();
    switch (client->state().kind()) {
    case UpdateState::Kind::idle:
        return l10n.upToDate();
    case UpdateState::Kind::checking:
        return l10n.checkingForUpdate();
    case UpdateState::Kind::available:
    // An update that needs a fresh install is worded like any other available update.
    case UpdateState::Kind::freshInstallRequired:
        return l10n.updateAvailable();
    case UpdateState::Kind::downloading:
        return l10n.downloadingUpdate();
    case UpdateState::Kind::readyToInstall:
        return l10n.updateDownloaded();
    case UpdateState::Kind::installing:
        return l10n.installingUpdate();
    case UpdateState::Kind::failed:
        // A failure that has its own feed-setting text shows that text; otherwise the generic
        // failure line is shown.
        return FeedSettingText::of(client->state().error().get(), l10n)
            .value_or(l10n.updateFailed());
    case UpdateState::Kind::blockedBySupportPolicy:
        return l10n.updateRequired();
    }
    // Reached only for a kind outside the listed ones.
    return l10n.checkingForUpdate();
}
