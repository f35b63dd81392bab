#include "data/settings_request.h"

// One notifier, created on first use and shared by every caller.
ValueNotifier<std::optional<SettingsRequest>> &settingsRequest()
{
    static ValueNotifier<std::optional<SettingsRequest>> notifier;
    return notifier;
}
