#include "app_main.h"
#include "discarding_system_log.h"
#include "host/main_window.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "resident_memory.h"
#include "support/await.h"
#include "support/temporary_home.h"
#include "theme/app_palette.h"
#include "walk_file_dialogs.h"
#include "walk_log.h"
#include "walk_runner.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "watched_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

// Starts the whole application against the stand-in engine in a throw-away home and walks
// through it as a user does, in the language the environment chooses (LANGUAGE=fr for French);
// with --tutorial, as a new user who follows the tutorial to its end.
// Pictures go to $KELVORA_WALK_PICTURES/<language>/, by default walk/<language>/ in the build
// folder. KELVORA_WALK_FAULT_REPORT names a file to make the walk fail the engine's operations on
// purpose and write their outcomes there. Exits with 1 when a step fails or anything unexpected is
// logged.
int main(int argc, char **argv)
{
    const test::TemporaryHome home;
    qputenv("KELVORA_ENGINE_DATA", QFile::encodeName(home.path() + "/engine"));
    WalkLog log;

    WatchedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
    applyAppPalette();
    // The stand-in engine is built beside this program.
    if (qEnvironmentVariableIsEmpty("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR"))
        qputenv("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR",
                QApplication::applicationDirPath().toLocal8Bit());
    const QString base = qEnvironmentVariableIsEmpty("KELVORA_WALK_PICTURES")
        ? QDir(QApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../walk"))
        : qEnvironmentVariable("KELVORA_WALK_PICTURES");
    const QString folder = QDir(base).absoluteFilePath(AppLocalizations::of().localeName());

    bool passed = false;
    {
        MainWindow window(std::make_unique<DiscardingSystemLog>());
        PlatformServices::setMainWindow(&window);
        PlatformServices::setFileDialogs(std::make_unique<WalkFileDialogs>());
        window.setUpLoggingChannel(&app);
        startApp();

        WalkUser user(&window);
        WalkRunner runner(user, log, folder);
        const QStringList arguments = QApplication::arguments();
        QList<WalkStep> steps = arguments.contains(QStringLiteral("--tutorial"))
            ? tutorialWalkSteps()
            : walkSteps(qEnvironmentVariable("KELVORA_WALK_FAULT_REPORT"));
        const qsizetype soak = arguments.indexOf(QStringLiteral("--soak"));
        if (soak > 0) {
            const int periods = arguments.value(soak + 1, QStringLiteral("30")).toInt();
            const int seconds = arguments.value(soak + 2, QStringLiteral("60")).toInt();
            steps += soakSteps(std::max(periods, 1), std::max(seconds, 1));
        }
        passed = runner.run(steps);
        std::fprintf(stderr,
                     "walk: resident memory after the walk %.1f MB; longest UI-thread stall "
                     "%.1f ms %s\n",
                     double(residentMemoryKib()) / 1024,
                     app.longestStallMs(),
                     qPrintable(app.longestStallCause()));
        delete window.centralWidget();
        PlatformServices::setMainWindow(nullptr);
        test::deliverPostedEvents();
        passed = runner.finish() && passed;
    }
    std::fprintf(
        stderr, "walk: %s; pictures in %s\n", passed ? "passed" : "FAILED", qPrintable(folder));
    return passed ? 0 : 1;
}
