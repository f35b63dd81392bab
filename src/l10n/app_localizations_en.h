/*
 * The English message set: code "en" over the English patterns.
 */
#pragma once

#include "l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn()
        : AppLocalizations(QStringLiteral("en"), englishPatterns)
    {}
};
