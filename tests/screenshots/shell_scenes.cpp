/*
 * Takes pictures of the running shell, the About page and the startup-failure page. shootShell
 * opens a ShellWindow, which waits for the engine, and saves one picture per language after the
 * signal history has moved on. Dialogs that are windows of their own are saved separately. The
 * shell is destroyed before the failure page is shown. shootAbout saves the About page in a
 * material frame, then the licences view with one package selected once the notices have loaded.
 */
#include "app.h"
#include "data/extra_licenses.h"
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "pages/about/about.h"
#include "pages/about/licenses.h"
#include "platform/platform_services.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "shell_window.h"
#include "startup_failure.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/app_dialog.h"

#include <QMainWindow>
#include <QTest>

#include <memory>
#include <stdexcept>

void shootShell(ScreenshotWriter &writer)
{
    test::ensureBridge();
    test::EngineControls::get().reset();
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    auto shell = std::make_unique<ShellWindow>();
    QMainWindow &window = shell->window();
    // The wait below reads this history's sequence, so a shell without one stops the run instead
    // of waiting.
    auto *history = shell->app()->shell()->findChild<SignalHistory *>();
    if (!history)
        throw std::runtime_error("the shell has no signal history");

    for (const char *language : {"en", "fr"}) {
        const QString name = QStringLiteral("shell_") + QString::fromLatin1(language);
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        // A few more seconds of signal each time, so that the graph has moved on.
        const qint64 until = history->sequence() + 150;
        test::waitUntil([&] { return history->sequence() > until; });
        writer.save(&window, name);
        // A dialog drawn as a window of its own is not in the window's picture.
        for (AppDialog *dialog : window.findChildren<AppDialog *>()) {
            if (dialog->isWindow() && dialog->isVisible())
                writer.save(dialog, name + QStringLiteral("_dialog"));
        }
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    // Destroying the shell also clears the platform's main window, through ShellWindow's
    // destructor.
    shell.reset();

    // The page gets the localized message and a sample loader error as its detail.
    StartupFailure failure(AppLocalizations::of().engineLibraryCouldNotBeLoaded(),
                           QStringLiteral("libquor_lib.so: cannot open shared object file"));
    failure.resize(800, 500);
    writer.save(&failure, QStringLiteral("startup_failure"));
}

void shootAbout(ScreenshotWriter &writer)
{
    {
        AppMaterial material(new About);
        material.resize(900, 600);
        writer.save(&material, QStringLiteral("about_version"));
    }

    ExtraLicenses::load();
    Licenses notices;
    notices.resize(900, 600);
    // The wait ends on either loaded notices or an error line. Only the loaded case goes on to the
    // picture.
    test::waitUntil([&] { return notices.data() || notices.errorLine(); });
    if (!notices.data())
        throw std::runtime_error("the shipped notices could not be read");
    // The package is selected by its position in the loaded package list.
    notices.selectPackage(notices.data()->packages().indexOf(QStringLiteral("Space Grotesk")));
    writer.save(&notices, QStringLiteral("about_notices"));
}
