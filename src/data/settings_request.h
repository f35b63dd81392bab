#pragma once

#include "data/settings_tab.h"
#include "data/value_notifier.h"

#include <optional>

// Asks the settings page to show one of its tabs.
class SettingsRequest final
{
public:
    constexpr explicit SettingsRequest(SettingsTab tab)
        : m_tab(tab)
    {}

    constexpr SettingsTab tab() const { return m_tab; }
    constexpr bool operator==(const SettingsRequest &other) const = default;

private:
    SettingsTab m_tab;
};

// The pending request, none at start; the settings page consumes a request by setting it back
// to none.
ValueNotifier<std::optional<SettingsRequest>> &settingsRequest();
