/*
 * Chooses the message shown when pairing a discovered device fails.
 */
#include "pages/devices/pairing_failure_text.h"

#include "l10n/app_localizations.h"

QString pairingFailureText(const AppLocalizations &l10n,
                           const FixtureResult &device,
                           const PairingError &error)
{
    const QString &name = device.address().name();
    // Only a Nanoleaf that is not in pairing mode gets the how-to text; every other failure names
    // the device and carries the error's own text.
    if (error.is<PairingError_NotInPairingMode>() && device.fixtureType() == FixtureType::nanoleaf)
        return l10n.putNanoleafIntoPairingMode(name);
    return l10n.errorAddingFixture(name, error.toString());
}
