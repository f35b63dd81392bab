#pragma once

class AddFixtureDevicesDialog;
class FixtureDevices;
class WalkUser;

// The network device the walk pairs: one that pairs without first asking to be put in pairing
// mode.
inline constexpr const char *walkPairedDeviceId = "wled-a1b2c3";
inline constexpr const char *walkPairedDeviceName = "Desk Strip";

// The Devices tab of the settings, open.
FixtureDevices *walkDevicesTab(WalkUser &user);

// Opens the add-devices dialog from the Devices tab, ticks the walk's device once it is found and
// adds it; returns with the dialog pairing it.
AddFixtureDevicesDialog *walkStartPairing(WalkUser &user);
