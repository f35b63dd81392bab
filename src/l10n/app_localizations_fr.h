/*
 * The French message set: code "fr" over the French patterns.
 */
#pragma once

#include "l10n/app_localizations.h"

class AppLocalizationsFr final : public AppLocalizations
{
public:
    AppLocalizationsFr()
        : AppLocalizations(QStringLiteral("fr"), frenchPatterns)
    {}
};
