#include "scenes.h"
#include "screenshot_writer.h"
#include "theme/app_fonts.h"
#include "theme/app_palette.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

// Writes the pictures for review into the folder given as the only argument (by default
// "screenshots" beside bin/) and names each file it writes. Exits with 1 when any is missing.
int main(int argc, char **argv)
{
    // The pictures show what users see on an X server; the offscreen platform has other
    // default colours.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    applyAppPalette();
    // The stand-in engine is built beside this program.
    if (qEnvironmentVariableIsEmpty("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR"))
        qputenv("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR",
                QApplication::applicationDirPath().toLocal8Bit());
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                       : QDir(QApplication::applicationDirPath())
                                             .absoluteFilePath(QStringLiteral("../screenshots"));
    loadAppFonts();

    ScreenshotWriter writer(directory);
    const struct
    {
        const char *name;
        void (*shoot)(ScreenshotWriter &);
    } scenes[] = {
        {"shell", &shootShell},
        {"about", &shootAbout},
        {"gallery", &shootGallery},
        {"controls", &shootControls},
        {"dialogs", &shootDialogs},
        {"colors", &shootColors},
        {"editors", &shootEditors},
        {"color_scheme_editor", &shootColorSchemeEditor},
        {"add parameter dialog", &shootAddParameterDialog},
        {"effect_editor", &shootEffectEditor},
        {"library", &shootLibrary},
        {"settings", &shootSettings},
        {"fixtures", &shootFixtures},
        {"mixes", &shootMixes},
        {"effect_mix_editor", &shootEffectMixEditor},
        {"devices", &shootDevices},
        {"scene_editor", &shootSceneEditor},
        {"scenes_page", &shootScenesPage},
        {"screens", &shootScreens},
    };
    int failed = 0;
    for (const auto &scene : scenes) {
        try {
            scene.shoot(writer);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "scene %s failed: %s\n", scene.name, e.what());
            ++failed;
        }
    }
    return failed > 0 || !writer.failures().isEmpty() ? 1 : 0;
}
