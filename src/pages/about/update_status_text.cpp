#include "pages/about/update_status_text.h"

#include "data/updates/update_error.h"
#include "data/updates/update_state.h"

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
    case UpdateState::Kind::freshInstallRequired:
        return l10n.updateAvailable();
    case UpdateState::Kind::downloading:
        return l10n.downloadingUpdate();
    case UpdateState::Kind::readyToInstall:
        return l10n.updateDownloaded();
    case UpdateState::Kind::installing:
        return l10n.installingUpdate();
    case UpdateState::Kind::failed: {
        // Without a feed nothing failed that another try could mend.
        const auto &error = client->state().error();
        return error && error->isNoFeedConfigured() ? l10n.noUpdateFeedIsConfigured()
                                                    : l10n.updateFailed();
    }
    case UpdateState::Kind::blockedBySupportPolicy:
        return l10n.updateRequired();
    }
    return l10n.checkingForUpdate();
}
