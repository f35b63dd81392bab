/*
 * Builds the colour scheme the editor pictures use. A freshly created scheme is copied with the
 * name "Sunset Boulevard" and fixed RGB colours for seven roles, from primary to custom.
 */
#pragma once

#include "quor/api/effect_color.h"

// The warm colour scheme the editor scenes show, its custom role included.
inline EffectColorScheme sunsetScheme()
{
    return EffectColorScheme::create().copyWith(
        {.name = QStringLiteral("Sunset Boulevard"),
         .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries({
             {ColorRole::primary, RgbColor(240, 96, 48)},
             {ColorRole::secondary, RgbColor(250, 180, 60)},
             {ColorRole::tertiary, RgbColor(150, 40, 120)},
             {ColorRole::strobe, RgbColor(255, 255, 255)},
             {ColorRole::spot, RgbColor(60, 120, 220)},
             {ColorRole::wash, RgbColor(40, 20, 80)},
             {ColorRole::custom, RgbColor(0, 200, 160)},
         })});
}
