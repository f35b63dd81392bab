#pragma once

#include "data/updates/update_client.h"
#include "l10n/app_localizations.h"

#include <QString>

// The version page's line about the self-updater: the client's current state in words.
class UpdateStatusText final
{
public:
    // "Checking for update..." while there is no client yet.
    static QString of(const UpdateClient *client, const AppLocalizations &l10n);
};
