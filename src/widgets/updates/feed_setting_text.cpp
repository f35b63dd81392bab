/*
 * Maps the two feed-setting errors, no feed configured and an invalid feed address, to localized
 * texts; anything else gives none.
 */
#include "widgets/updates/feed_setting_text.h"

std::optional<QString> FeedSettingText::of(const UpdateError *error, const AppLocalizations &l10n)
{
    if (!error)
        return std::nullopt;
    if (error->isNoFeedConfigured())
        return l10n.noUpdateFeedIsConfigured();
    if (error->isInvalidFeedAddress())
        return l10n.theConfiguredUpdateFeedAddressIsNotValid();
    return std::nullopt;
}
