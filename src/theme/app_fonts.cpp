/*
 * Registers the font files embedded in the resources with Qt's font database and maps the code
 * font family onto its fallback. loadAppFonts runs loadAppFont over the list; each font that fails
 * is logged and the rest still load.
 */
#include "theme/app_fonts.h"

#include "core/logging/logger.h"

#include <QFont>
#include <QFontDatabase>

namespace {

// Embedded in the library's resources by the build.
constexpr const char *fontFiles[] = {
    ":/fonts/SpaceGrotesk_400Regular.ttf", ":/fonts/SpaceGrotesk_700Bold.ttf",
    ":/fonts/MaterialIcons-Regular.ttf",   ":/fonts/DejaVuSansMono.ttf",
    ":/fonts/DejaVuSansMono-Bold.ttf",
};

} // namespace

bool loadAppFont(const QString &path)
{
    // addApplicationFont returns a negative id when the file cannot be read or is not a font.
    if (QFontDatabase::addApplicationFont(path) >= 0)
        return true;
    Logger::get(QStringLiteral("kelvora.theme"))
        .warning(QStringLiteral("Font not available, using a system font instead: %1").arg(path));
    return false;
}

void loadAppFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    // The flag is set before loading, so a later call returns at once even when some fonts failed.
    loaded = true;
    for (const char *path : fontFiles)
        loadAppFont(QString::fromLatin1(path));
    // Where the code family is not installed, Qt renders the fallback family in its place.
    QFont::insertSubstitution(QString(codeFontFamily), QString(codeFallbackFontFamily));
}
