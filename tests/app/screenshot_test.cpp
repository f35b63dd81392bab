/*
 * Renders the running shell and the start-up failure view to image files for a person to look at,
 * not for comparison. The shell test resets the engine controls and waits until the engine is
 * ready. It then switches language, waits for the signal history to move on, and saves a
 * screenshot for each language. The shell test checks that each file exists; the failure test
 * checks only that a path came back.
 */
#include "app.h"
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "startup_failure.h"
#include "support/await.h"
#include "support/engine.h"
#include "support/screenshot.h"
#include "theme/app_fonts.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The running shell against the stand-in engine, for a person to look at in both languages.
TEST(ShellScreenshot, RendersTheShellInEnglishAndFrench)
{
    loadAppFonts();
    test::ensureBridge();
    test::EngineControls::get().reset();
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    QMainWindow window;
    PlatformServices::setMainWindow(&window);
    auto *app = new App;
    window.setCentralWidget(app);
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::waitUntil([&] { return app->engineReady(); });
    // The history is looked up among the shell's children, so the test fails here if the shell
    // does not hold one.
    auto *history = app->shell()->findChild<SignalHistory *>();
    ASSERT_NE(history, nullptr);

    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        // A few more seconds of signal each time, so that the graph has moved on.
        const qint64 until = history->sequence() + 150;
        // sequence grows as signal arrives. For example, at 1000 the wait lasts until it passes
        // 1150, so each language's shot shows new samples.
        test::waitUntil([&] { return history->sequence() > until; });
        const QString path = test::saveScreenshot(&window, QStringLiteral("shell_") + language);
        EXPECT_TRUE(QFileInfo::exists(path)) << language;
    }
    // Set back to English so that later tests in the process see the default language.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    PlatformServices::setMainWindow(nullptr);
}

TEST(ShellScreenshot, RendersTheStartUpFailure)
{
    loadAppFonts();
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    // An example loader error serves as the detail text, so the shot shows a realistic line.
    StartupFailure failure(AppLocalizations::of().engineLibraryCouldNotBeLoaded(),
                           QStringLiteral("libquor_lib.so: cannot open shared object file"));
    failure.resize(800, 500);
    EXPECT_FALSE(test::saveScreenshot(&failure, QStringLiteral("startup_failure")).isEmpty());
}

} // namespace
