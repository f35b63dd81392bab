/*
 * Builds the icons that stand for a device's health: the orange warning sign for warnings and the
 * red error sign for an unreachable or failing device.
 */
#include "pages/devices/fixture_health_icon.h"

#include "widgets/app_icon.h"
#include "widgets/material_icons.h"

namespace FixtureHealthIcon {

AppIcon *warningIcon(qreal size, QWidget *parent)
{
    return new AppIcon(MaterialIcons::warning, size, warningColor, parent);
}

AppIcon *forHealth(const FixtureHealth &health, QWidget *parent)
{
    // Only these three states get an icon; any other health yields null, so a caller must check
    // before adding the result to a layout.
    if (health.is<FixtureHealth_Warning>())
        return new AppIcon(MaterialIcons::warning, std::nullopt, warningColor, parent);
    if (health.is<FixtureHealth_Unreachable>() || health.is<FixtureHealth_Error>())
        return new AppIcon(MaterialIcons::error, std::nullopt, errorColor, parent);
    return nullptr;
}

} // namespace FixtureHealthIcon
