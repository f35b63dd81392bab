#pragma once

#include <QLatin1StringView>
#include <QString>

// The settings page's tabs, in their order on screen.
enum class SettingsTab { audio, fixtures, devices, midi, about };

QLatin1StringView name(SettingsTab tab);
// "SettingsTab." followed by the name.
QString toString(SettingsTab tab);
