#pragma once

class AddFixtureDevicesDialog;
class FixtureDeviceList;
class FixtureDevices;
class QString;
class WalkUser;

// What the walk does with the network device it pairs.

// The network device the walk pairs: one that pairs without first asking to be put in pairing
// mode.
inline constexpr const char *walkPairedDeviceId = "wled-a1b2c3";
inline constexpr const char *walkPairedDeviceName = "Desk Strip";

// The Devices tab of the settings, open.
FixtureDevices *walkDevicesTab(WalkUser &user);

// Opens the add-devices dialog from the Devices tab, ticks the walk's device once it is found and
// adds it; returns with the dialog pairing it.
AddFixtureDevicesDialog *walkStartPairing(WalkUser &user);

// Pairs the walk's device through the add-devices dialog and closes it once the device is added.
void walkPairDevice(WalkUser &user);

// Ticks the walk's device in a list of paired devices, once the list offers it.
void walkTickDevice(WalkUser &user, FixtureDeviceList *list);

class FixtureDetails;

// The fixture whose mapping the walk edits.
inline constexpr const char *walkMappedFixtureName = "Walk Left";

// Taps the row of the fixture named `name` on the Fixtures tab; returns its mapping editor once
// it shows the fixture's mapping.
FixtureDetails *walkMappingOf(WalkUser &user, const QString &name);

// Maps the walk's device into the fixture shown through the add-mapped-device dialog.
void walkMapDevice(WalkUser &user, FixtureDetails *details);
