/*
 * A process-wide registry of what the host provides, kept in one function-local Services instance.
 * It holds the main window, which may vanish, and three replaceable service implementations. Each
 * getter creates the system implementation on its first call if none was set. Each setter installs
 * a new implementation and returns the old one.
 */
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>

#include <utility>

namespace {

struct Services
{
    // A QPointer, so that mainWindow() returns null once the window is destroyed.
    QPointer<QMainWindow> mainWindow;
    std::unique_ptr<WindowAppearance> windowAppearance;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<UrlOpener> urlOpener;
};

Services &services()
{
    // Created on the first call and destroyed at program exit.
    static Services instance;
    return instance;
}

} // namespace

QMainWindow *PlatformServices::mainWindow()
{
    return services().mainWindow;
}

void PlatformServices::setMainWindow(QMainWindow *window)
{
    services().mainWindow = window;
}

WindowManager PlatformServices::windowManager()
{
    return WindowManager(mainWindow());
}

WindowAppearance &PlatformServices::windowAppearance()
{
    std::unique_ptr<WindowAppearance> &appearance = services().windowAppearance;
    // Setting a null appearance makes the next call create the system one again.
    if (!appearance)
        appearance = WindowAppearance::createSystemAppearance();
    return *appearance;
}

std::unique_ptr<WindowAppearance>
PlatformServices::setWindowAppearance(std::unique_ptr<WindowAppearance> appearance)
{
    // The caller receives ownership of the previous implementation, which may be null.
    return std::exchange(services().windowAppearance, std::move(appearance));
}

FileDialogs &PlatformServices::fileDialogs()
{
    std::unique_ptr<FileDialogs> &dialogs = services().fileDialogs;
    // Created without a parent, so each dialog goes over the main window at the time of its call.
    if (!dialogs)
        dialogs = FileDialogs::createSystemDialogs();
    return *dialogs;
}

std::unique_ptr<FileDialogs> PlatformServices::setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    return std::exchange(services().fileDialogs, std::move(dialogs));
}

UrlOpener &PlatformServices::urlOpener()
{
    std::unique_ptr<UrlOpener> &opener = services().urlOpener;
    if (!opener)
        opener = UrlOpener::createSystemOpener();
    return *opener;
}

std::unique_ptr<UrlOpener> PlatformServices::setUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    return std::exchange(services().urlOpener, std::move(opener));
}

QString PlatformServices::applicationSupportDirectory()
{
    // Only a path is returned; the directory is not created.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString PlatformServices::version()
{
    return QCoreApplication::applicationVersion();
}
