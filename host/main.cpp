/*
 * Starts the application. It sets up QApplication and the palette, then builds the window around a
 * journal-backed system log. The window is registered with PlatformServices and gets the logging
 * channel on the application object before startApp, and the event loop runs last.
 */
#include "app_main.h"
#include "host/journal_system_log.h"
#include "host/main_window.h"
#include "platform/platform_services.h"
#include "theme/app_palette.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    applyAppPalette();

    // Stays hidden until the user interface shows it after its first frame.
    MainWindow window(std::make_unique<JournalSystemLog>());
    PlatformServices::setMainWindow(&window);
    window.setUpLoggingChannel(&app);

    startApp();
    return QApplication::exec();
}
