#pragma once

// Gives the whole application the theme's dark palette, so that no widget outside an
// AppMaterial (menus of the menu bar, floating layers, scroll areas, viewports) falls back to the
// platform's colours, which on a plain X server are light. Call once, right after the
// QApplication is created.
void applyAppPalette();
