#pragma once

#include "platform/file_dialogs.h"
#include "platform/url_opener.h"
#include "platform/window_appearance.h"
#include "platform/window_manager.h"

#include <QString>

#include <memory>

class QMainWindow;

// What the host provides to the user interface: the main window, which it creates hidden and
// the user interface fills, and the platform services around it. Used on the UI thread only.
class PlatformServices final
{
public:
    PlatformServices() = delete;

    // Null until the host has registered its window, and again once that window is gone.
    static QMainWindow *mainWindow();
    static void setMainWindow(QMainWindow *window);

    static WindowManager windowManager();

    static WindowAppearance &windowAppearance();
    // Returns the previous implementation so that a test can put it back.
    static std::unique_ptr<WindowAppearance>
    setWindowAppearance(std::unique_ptr<WindowAppearance> appearance);

    static FileDialogs &fileDialogs();
    // Returns the previous implementation so that a test can put it back.
    static std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

    static UrlOpener &urlOpener();
    // Returns the previous implementation so that a test can put it back.
    static std::unique_ptr<UrlOpener> setUrlOpener(std::unique_ptr<UrlOpener> opener);

    // The per-user directory for the application's own files; it may not exist yet.
    static QString applicationSupportDirectory();

    // The application's version text, as the host set it.
    static QString version();
};
