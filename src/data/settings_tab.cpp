/*
 * Maps each settings tab to a fixed lower-case name and a qualified string built from it.
 */
#include "data/settings_tab.h"

QLatin1StringView name(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::audio:
        return QLatin1StringView("audio");
    case SettingsTab::fixtures:
        return QLatin1StringView("fixtures");
    case SettingsTab::devices:
        return QLatin1StringView("devices");
    case SettingsTab::midi:
        return QLatin1StringView("midi");
    case SettingsTab::about:
        return QLatin1StringView("about");
    }
    // Reached only for a value outside the five enumerators, such as one cast from an integer.
    return QLatin1StringView("unknown");
}

QString toString(SettingsTab tab)
{
    return QStringLiteral("SettingsTab.") + name(tab);
}
