#pragma once

#include <QLatin1String>
#include <QString>

// Family names as the text renderer knows them once loadAppFonts() has run.
inline constexpr QLatin1String textFontFamily("Space Grotesk");
inline constexpr QLatin1String codeFontFamily("Menlo");
inline constexpr QLatin1String codeFallbackFontFamily("DejaVu Sans Mono");
inline constexpr QLatin1String iconFontFamily("Material Icons");

// Registers the application's fonts from where the set-up script installs them and maps the
// code font onto its fallback. A missing font is logged and start-up goes on with the system's
// fonts. Runs once; later calls do nothing. Needs the QGuiApplication.
void loadAppFonts();

// Registers one font file; false, with a warning logged, when it cannot be loaded.
bool loadAppFont(const QString &path);
