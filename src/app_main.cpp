#include "app_main.h"

#include "app.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "core/logging/setup_logging.h"
#include "data/extra_licenses.h"
#include "l10n/app_localizations.h"
#include "l10n/toolkit_translations.h"
#include "platform/platform_services.h"
#include "quor/api/ui.h"
#include "quor/engine_data_folder.h"
#include "quor/quor_lib.h"
#include "running_copy.h"
#include "startup_failure.h"
#include "theme/app_fonts.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>

namespace {

using namespace std::chrono_literals;

const Logger &appMainLog()
{
    return Logger::get(QStringLiteral("kelvora.main"));
}

const QSizeF minimumWindowSize(500, 400);

// A unified toolbar over content that reaches under a transparent, untitled title bar; in full
// screen the toolbar, menu bar and Dock hide themselves.
WindowAppearanceSettings windowAppearanceSettings()
{
    using Settings = WindowAppearanceSettings;
    Settings settings;
    settings.toolbarStyle = Settings::ToolbarStyle::unified;
    settings.material = Settings::Material::windowBackground;
    settings.fullSizeContentView = true;
    settings.titlebarTransparent = true;
    settings.titleHidden = true;
    settings.toolbar = true;
    settings.windowDelegate = true;
    settings.fullScreenOptions = {Settings::FullScreenOption::fullScreen,
                                  Settings::FullScreenOption::autoHideToolbar,
                                  Settings::FullScreenOption::autoHideMenuBar,
                                  Settings::FullScreenOption::autoHideDock};
    return settings;
}

// Without an engine there is nothing to run: the window says why, and closing it ends the
// process with a failure status.
void showStartupFailure(const QString &message, const std::exception &error)
{
    QMainWindow *window = PlatformServices::mainWindow();
    if (!window) {
        QCoreApplication::exit(1);
        return;
    }
    window->setCentralWidget(new StartupFailure(message, QString::fromUtf8(error.what())));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] {
        QCoreApplication::exit(1);
    });
    const WindowManager windowManager = PlatformServices::windowManager();
    windowManager.setMinimumSize(minimumWindowSize);
    windowManager.center();
    windowManager.show();
    windowManager.focus();
}

QCoro::Task<> configureWindow()
{
    try {
        co_await onWindowReady();
    } catch (const std::exception &e) {
        appMainLog().severe(QStringLiteral("The window could not be configured"),
                            LogError::fromException(e));
    }
}

// Whether a copy already running on the engine's data folder took this start over by bringing
// its window to the front, so that this one ends. Otherwise this one listens for later starts,
// unless a copy that gave no answer listens already: whether that one still holds the store, the
// engine's start tells.
QCoro::Task<bool> handedOverToRunningCopy()
{
    const QString folder = EngineDataFolder::path();
    // Without a folder nothing is stored, so there is nothing to share.
    if (folder.isEmpty())
        co_return false;
    const QString name = RunningCopy::serverName(folder);
    const RunningCopy::Answer answer = co_await RunningCopy::askToShow(name);
    if (answer == RunningCopy::Answer::shown) {
        appMainLog().info(QStringLiteral("Kelvora already runs on %1; its window was brought to "
                                         "the front")
                              .arg(folder));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        co_return true;
    }
    if (answer == RunningCopy::Answer::absent)
        (new RunningCopy(qApp))->listen(name);
    co_return false;
}

QCoro::Task<> run()
{
    try {
        setupLogging();
        installToolkitTranslations(AppLocalizations::of().localeName());
        if (co_await handedOverToRunningCopy())
            co_return;
        loadAppFonts();
        co_await QuorLib::instance().init();
        ExtraLicenses::load();
        PlatformServices::windowManager().ensureInitialized();
        PlatformServices::windowAppearance().apply(windowAppearanceSettings());
    } catch (const std::exception &e) {
        appMainLog().severe(QStringLiteral("Start-up failed"), LogError::fromException(e));
        showStartupFailure(AppLocalizations::of().engineLibraryCouldNotBeLoaded(), e);
        co_return;
    }
    QMainWindow *window = PlatformServices::mainWindow();
    window->setCentralWidget(new App);
    // After the first frame, which the hidden window runs through at the next turn.
    QTimer::singleShot(0, window, [] { configureWindow(); });
}

} // namespace

void startApp()
{
    run();
}

QCoro::Task<> onWindowReady()
{
    const WindowManager windowManager = PlatformServices::windowManager();
    std::exception_ptr failure;
    try {
        const UIConfig config = co_await resultOf(UIConfig::read());
        co_await QCoro::sleepFor(100ms);
        windowManager.setMinimumSize(minimumWindowSize);
        windowManager.setSize(QSizeF(config.windowWidth(), config.windowHeight()));
        windowManager.center();
    } catch (...) {
        failure = std::current_exception();
    }
    windowManager.show();
    windowManager.focus();
    if (failure)
        std::rethrow_exception(failure);
}
