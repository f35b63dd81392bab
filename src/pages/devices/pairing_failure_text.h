#pragma once

#include "quor/api/fixture_discovery.h"

#include <QString>

class AppLocalizations;

// What the dialog tells the user when a device could not be paired: how to put a Nanoleaf into
// pairing mode, or the error itself for every other failure.
QString pairingFailureText(const AppLocalizations &l10n,
                           const FixtureResult &device,
                           const PairingError &error);
