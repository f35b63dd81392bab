#pragma once

#include "data/updates/update_error.h"
#include "l10n/app_localizations.h"

#include <QString>

#include <optional>

// What a check that the feed setting stopped says, in the application's own words: no feed is
// configured, or the configured address is not valid. Another try cannot mend either, so both
// are named rather than reported as a failed update.
class FeedSettingText final
{
public:
    // None for no error and for every failure that is not the feed setting's.
    static std::optional<QString> of(const UpdateError *error, const AppLocalizations &l10n);
};
