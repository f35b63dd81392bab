#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <exception>

// Why an export failed, as the alert says it: a file the save dialog could not write in the
// user's language, any other failure (the engine's) in its own words.
QString exportFailureText(const std::exception &failure, const AppLocalizations &texts);
