/*
 * Tests the App root view and the first-frame window setup. RootView builds an App with calls from
 * FakeEngine, whose reads and initialization stay pending until a test completes them, and makes
 * it the central widget of a main window registered with PlatformServices. Those tests cover the
 * three startup reads in every order, the shell's widget chain, the failure screen, delayed saving
 * of window sizes, the order of the last write and the engine shutdown, and tutorial progress.
 * WindowReady runs onWindowReady against the EngineTest engine and checks the window's size, focus
 * and failure path.
 */
#include "app.h"
#include "app_lifecycle.h"
#include "app_main.h"
#include "data/updates/app_updates.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/futures.h"
#include "support/task.h"

#include <QApplication>
#include <QMainWindow>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The root view's engine calls, completed when and how the test says.
class FakeEngine
{
public:
    // Every call captures this, so the FakeEngine must outlive the App using them. Reads start
    // their promise and return its future; writes and shutdown record what they got and return a
    // finished future.
    AppEngineCalls calls()
    {
        AppEngineCalls calls;
        calls.readUIConfig = [this] {
            uiConfigRead.start();
            return uiConfigRead.future();
        };
        calls.readOnboardingState = [this] {
            onboardingRead.start();
            return onboardingRead.future();
        };
        calls.initializeEngine = [this] {
            initialized.start();
            return initialized.future();
        };
        calls.writeUIConfig = [this](const UIConfig &config) {
            writes.append(config);
            // Set once any write arrives after a shutdown, so a test can check that the last write
            // came first.
            writtenAfterShutdown = writtenAfterShutdown || shutdowns > 0;
            // While failWrites is set, each write is recorded and then returns a failed future.
            return failWrites ? test::failedFuture<void>("disk full") : QtFuture::makeReadyFuture();
        };
        calls.writeOnboardingState = [this](const OnboardingState &state) {
            onboardingWrites.append(state);
            return QtFuture::makeReadyFuture();
        };
        calls.shutdownEngine = [this] {
            ++shutdowns;
            return QtFuture::makeReadyFuture();
        };
        calls.dataFolderInUse = [this] {
            return folderInUse;
        };
        return calls;
    }

    // Adding the result before finishing resolves the future with config.
    void completeUIConfig(const UIConfig &config)
    {
        uiConfigRead.addResult(config);
        uiConfigRead.finish();
    }
    void completeOnboarding(const OnboardingState &state)
    {
        onboardingRead.addResult(state);
        onboardingRead.finish();
    }
    // A void promise carries no result, so finishing alone resolves it.
    void completeInitialization() { initialized.finish(); }

    QPromise<UIConfig> uiConfigRead;
    QPromise<OnboardingState> onboardingRead;
    QPromise<void> initialized;
    QList<UIConfig> writes;
    QList<OnboardingState> onboardingWrites;
    bool failWrites = false;
    // Whether another process holds the engine's data folder.
    bool folderInUse = false;
    bool writtenAfterShutdown = false;
    // Counts calls to shutdownEngine.
    int shutdowns = 0;
};

// The root view as the host runs it: the central widget of the registered main window.
class RootView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        start();
    }

    void TearDown() override { stop(); }

    // No delay by default: a pending size is stored as soon as the event loop runs.
    void start(std::chrono::milliseconds saveDelay = 0ms)
    {
        engine = std::make_unique<FakeEngine>();
        window = std::make_unique<QMainWindow>();
        PlatformServices::setMainWindow(window.get());
        // setCentralWidget gives the window ownership of the App, so resetting the window deletes
        // it.
        app = new App(engine->calls(), saveDelay);
        window->setCentralWidget(app);
        window->resize(800, 600);
    }

    void stop()
    {
        // Deleting the window deletes the App; queued events then run before the next start.
        window.reset();
        PlatformServices::setMainWindow(nullptr);
        QCoreApplication::processEvents();
    }

    void showWindow()
    {
        window->show();
        // App ignores sizes while the window is hidden, so tests of saving need it shown and
        // exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void readStoredSize(QSize size)
    {
        // Waiting until uiConfig() holds a value ensures App has applied the read before the test
        // continues.
        engine->completeUIConfig(UIConfig(size.width(), size.height()));
        test::waitUntil([&] { return app->uiConfig().has_value(); });
    }

    // A write that was going to happen has happened.
    void settle()
    {
        test::waitUntil([&] { return !app->isSavePending(); });
    }

    std::unique_ptr<FakeEngine> engine;
    std::unique_ptr<QMainWindow> window;
    App *app = nullptr;
};

TEST_F(RootView, TheThreeReadsApplyInWhateverOrderTheyComplete)
{
    enum Read { uiConfig, onboarding, initialization };
    // The array starts sorted, so next_permutation visits all six orders of the three reads.
    std::array<Read, 3> order{uiConfig, onboarding, initialization};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        // Each order gets a new engine, window and App.
        stop();
        start();
        bool ready = false;
        bool onboardingRead = false;
        for (Read read : order) {
            // The ring stays until initialization completes and the home page appears only then,
            // whatever else has been read.
            EXPECT_EQ(app->progressRing() != nullptr, !ready);
            EXPECT_EQ(app->home() != nullptr, ready);
            switch (read) {
            case uiConfig:
                readStoredSize(QSize(1024, 768));
                EXPECT_EQ(*app->uiConfig(), UIConfig(1024, 768));
                break;
            case onboarding:
                engine->completeOnboarding(OnboardingState(false, QStringLiteral("fixture")));
                test::waitUntil([&] { return app->onboardingState().has_value(); });
                onboardingRead = true;
                break;
            case initialization:
                engine->completeInitialization();
                // Waits for the ring to go too, so the checks below see the finished switch to the
                // home page.
                test::waitUntil([&] { return app->engineReady() && !app->progressRing(); });
                ready = true;
                break;
            }
            if (ready) {
                ASSERT_NE(app->home(), nullptr);
                // The pages exist before the tutorial progress does; it reaches them later.
                EXPECT_EQ(app->home()->dismissed(),
                          onboardingRead ? std::optional<bool>(false) : std::nullopt);
                EXPECT_EQ(app->home()->stage(),
                          onboardingRead ? std::optional<QString>(QStringLiteral("fixture"))
                                         : std::nullopt);
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(RootView, TheShellStacksTheProvidersInOrderAroundTheHomePage)
{
    engine->completeInitialization();
    test::waitUntil([&] { return app->home() != nullptr; });

    // Outermost first, from the shell down to the home page.
    QStringList chain;
    // Walks up from the home page's parent, prepending each class name, and stops after the shell,
    // so the list reads from the shell inward.
    for (const QWidget *widget = app->home()->parentWidget(); widget;
         widget = widget->parentWidget()) {
        chain.prepend(QString::fromLatin1(widget->metaObject()->className()));
        if (widget == app->shell())
            break;
    }
    EXPECT_EQ(chain,
              (QStringList{"AppLifecycle",
                           "AppUpdates",
                           "AppNavigation",
                           "SignalHistory",
                           "AppEvents",
                           "AppMenu",
                           "StatusWidget",
                           "AppMaterial",
                           "AppUpdateDialogListener",
                           "ReleaseNotesWrapper"}));
    // The home page must be able to reach an AppUpdates through AppUpdates::of.
    EXPECT_NE(AppUpdates::of(app->home()), nullptr);
}

// A start that could not hand over to the copy running on the store is told so: the engine
// refused the store because that copy holds it.
TEST_F(RootView, AFailedInitialisationShowsWhyInsteadOfTheRing)
{
    // Only the folder-in-use flag picks the message; in each case the engine's own error text
    // becomes the detail.
    const struct
    {
        const char *language;
        bool folderInUse;
        const char *message;
    } cases[] = {
        {"en", false, "Kelvora's lighting engine could not start."},
        {"en", true, "Kelvora is already running."},
        {"fr", true, "Kelvora est déjà en cours d'exécution."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(c.language)));
        // The language is set before start, so the App is built in that language.
        stop();
        start();
        engine->folderInUse = c.folderInUse;
        // Starting, setting the exception and finishing the promise makes the future resolve as
        // failed.
        engine->initialized.start();
        engine->initialized.setException(
            std::make_exception_ptr(std::runtime_error("no audio host")));
        engine->initialized.finish();
        test::waitUntil([&] { return app->failure() != nullptr && !app->progressRing(); });
        EXPECT_FALSE(app->engineReady());
        // A failed start builds no shell.
        EXPECT_EQ(app->shell(), nullptr);
        EXPECT_EQ(app->failure()->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(app->failure()->detail(), QStringLiteral("no audio host"));
    }
}

TEST_F(RootView, ResizeBurstStoresTheLastSizeOnce)
{
    showWindow();
    // Reading the current size as the stored one leaves nothing to save at the start.
    readStoredSize(window->size());
    // The whole burst arrives before the event loop runs again.
    for (int step = 1; step <= 5; ++step)
        window->resize(800 + 10 * step, 600 + 5 * step);
    // All five resizes land before events run, so one save is pending and nothing is written yet;
    // after settling, only the last size, 800+50 by 600+25, is written.
    EXPECT_TRUE(app->isSavePending());
    EXPECT_TRUE(engine->writes.isEmpty());
    settle();
    ASSERT_EQ(engine->writes.size(), 1);
    EXPECT_EQ(engine->writes[0], UIConfig(850, 625));
    EXPECT_EQ(*app->uiConfig(), UIConfig(850, 625));
}

TEST_F(RootView, NothingIsStoredWhileTheWindowIsHiddenOrBeforeTheSizeIsRead)
{
    // Before the stored size is read, a resize schedules no save.
    window->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isSavePending());
    readStoredSize(QSize(640, 480));
    // After the read, a resize of the hidden window schedules none either.
    window->resize(910, 710);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isSavePending());
    EXPECT_TRUE(engine->writes.isEmpty());
}

TEST_F(RootView, NothingIsStoredWhenTheSizeCouldNotBeRead)
{
    showWindow();
    // The read fails, so App has no stored size and the later resize leaves nothing pending or
    // written.
    engine->uiConfigRead.start();
    engine->uiConfigRead.setException(std::make_exception_ptr(std::runtime_error("unreadable")));
    engine->uiConfigRead.finish();
    QCoreApplication::processEvents();
    window->resize(700, 500);
    EXPECT_FALSE(app->isSavePending());
    settle();
    EXPECT_TRUE(engine->writes.isEmpty());
    EXPECT_FALSE(app->uiConfig().has_value());
}

TEST_F(RootView, ReturningToTheStoredSizeCancelsThePendingWrite)
{
    // A delay no test outlasts: the first resize's write stays pending.
    stop();
    start(std::chrono::hours(1));
    showWindow();
    const QSize stored = window->size();
    readStoredSize(stored);
    window->resize(stored + QSize(40, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->isSavePending());
    // Back at the stored size there is nothing to store, so the pending write is dropped without
    // being sent.
    window->resize(stored);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isSavePending());
    EXPECT_TRUE(engine->writes.isEmpty());
}

TEST_F(RootView, AFailedWriteKeepsTheStoredSizeAndTheNextResizeTriesAgain)
{
    showWindow();
    readStoredSize(window->size());
    engine->failWrites = true;
    window->resize(820, 620);
    test::waitUntil([&] { return engine->writes.size() == 1; });
    QCoreApplication::processEvents();
    // The failed write leaves uiConfig at the size read, 800 by 600, not the 820 by 620 it tried
    // to store.
    EXPECT_EQ(*app->uiConfig(), UIConfig(800, 600));

    // With writes succeeding again, the next resize, 830 by 630, becomes the second write and the
    // new uiConfig.
    engine->failWrites = false;
    window->resize(830, 630);
    test::waitUntil([&] { return engine->writes.size() == 2; });
    test::waitUntil([&] { return *app->uiConfig() == UIConfig(830, 630); });
}

TEST_F(RootView, ASizePendingWhenTheEngineIsToldToShutDownIsWrittenFirst)
{
    showWindow();
    readStoredSize(window->size());
    engine->completeInitialization();
    test::waitUntil([&] { return app->engineReady(); });
    // No event loop runs between this resize and the exit request, so the size is still pending
    // when exit starts.
    window->resize(820, 620);
    ASSERT_TRUE(app->isSavePending());

    auto *lifecycle = qobject_cast<AppLifecycle *>(app->shell());
    ASSERT_NE(lifecycle, nullptr);
    // By the time starting the exit returns here, the pending size is written and the engine shut
    // down once, with the write made before the shutdown.
    auto exit = test::start(lifecycle->handleExitRequest());
    EXPECT_EQ(engine->shutdowns, 1);
    EXPECT_EQ(engine->writes, QList<UIConfig>{UIConfig(820, 620)});
    settle();
    test::waitUntil([&] { return exit->done; });
    // Finishing the exit adds no second write.
    EXPECT_EQ(engine->writes.size(), 1);
    EXPECT_FALSE(engine->writtenAfterShutdown);
}

TEST_F(RootView, TutorialProgressChangesAtOnceAndIsThenStored)
{
    engine->completeInitialization();
    test::waitUntil([&] { return app->engineReady(); });
    engine->completeOnboarding(OnboardingState(false, QStringLiteral("fixture")));
    test::waitUntil([&] { return app->onboardingState().has_value(); });

    // The home page shows the new stage before the write completes.
    auto saved = test::start(app->saveOnboardingStage(QStringLiteral("createScene")));
    EXPECT_EQ(app->home()->stage(), QStringLiteral("createScene"));
    test::waitUntil([&] { return saved->done; });
    auto dismissed = test::start(app->dismissOnboarding());
    EXPECT_EQ(app->home()->dismissed(), true);
    // Dismissing clears the stage at once; the stored state becomes dismissed with no stage.
    EXPECT_EQ(app->home()->stage(), std::nullopt);
    test::waitUntil([&] { return dismissed->done; });
    EXPECT_EQ(engine->onboardingWrites,
              (QList<OnboardingState>{OnboardingState(false, QStringLiteral("createScene")),
                                      OnboardingState(true, std::nullopt)}));
}

TEST_F(RootView, GoingAwayAsksTheEngineToShutDown)
{
    // Deleting the window deletes the App, which must ask the engine to shut down exactly once.
    window.reset();
    EXPECT_EQ(engine->shutdowns, 1);
}

// The first-frame configuration, against the stand-in engine->
class WindowReady : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // onWindowReady works on the registered main window, so this one is registered before each
        // test and cleared after.
        PlatformServices::setMainWindow(&window);
    }
    void TearDown() override { PlatformServices::setMainWindow(nullptr); }

    QMainWindow window;
};

TEST_F(WindowReady, ShowsTheWindowAtItsStoredSize)
{
    // 640 by 480 is stored first; the window must open at that size, keep a 500 by 400 minimum and
    // become active.
    test::await(UIConfig(640, 480).write());
    auto task = test::start(onWindowReady());
    test::waitUntil([&] { return task->done; });
    EXPECT_FALSE(task->error);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.minimumSize(), QSize(500, 400));
    test::waitUntil([&] { return QApplication::activeWindow() == &window; });
}

// A size stored on a larger screen opens the window whole on this one, and stays stored for the
// screen it came from until the user resizes the window.
TEST_F(WindowReady, AStoredSizeLargerThanTheScreenOpensWithinItAndStaysStored)
{
    const QRect available = window.screen()->availableGeometry();
    const struct
    {
        const char *what;
        UIConfig stored;
    } cases[] = {
        {"too wide", UIConfig(available.width() + 3200, 480)},
        {"too tall", UIConfig(640, available.height() + 2400)},
        {"both", UIConfig(available.width() + 3200, available.height() + 2400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::await(c.stored.write());
        // A root view that is still starting and stores the window size in the stand-in engine,
        // at once.
        FakeEngine engine;
        // Reads and writes go to the real stored config while each write is still recorded, and a
        // 0ms delay writes a pending size as soon as events run.
        AppEngineCalls calls = engine.calls();
        calls.readUIConfig = &UIConfig::read;
        calls.writeUIConfig = [&engine](const UIConfig &config) {
            engine.writes.append(config);
            return config.write();
        };
        QMainWindow opened;
        PlatformServices::setMainWindow(&opened);
        // The window owns this App through setCentralWidget, so both go at the end of each
        // iteration.
        auto *app = new App(calls, 0ms);
        opened.setCentralWidget(app);
        test::waitUntil([&] { return app->uiConfig().has_value(); });

        auto task = test::start(onWindowReady());
        test::waitUntil([&] { return task->done; });
        EXPECT_FALSE(task->error);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened));
        test::waitUntil([&] { return !app->isSavePending(); });
        // Frame included, the window fills the available area where the stored size exceeds it.
        const QRect frame = opened.frameGeometry();
        // margins is what the frame adds, so the expected frame is the stored size plus margins
        // capped at the available size: a stored width of available plus 3200 gives a frame
        // exactly as wide as the available area.
        const QSize margins = frame.size() - opened.size();
        EXPECT_TRUE(available.contains(frame))
            << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y();
        EXPECT_EQ(frame.size(),
                  (QSize(int(c.stored.windowWidth()), int(c.stored.windowHeight())) + margins)
                      .boundedTo(available.size()));
        // Fitting the window to the screen writes nothing, so the larger stored size is kept.
        EXPECT_TRUE(engine.writes.isEmpty());
        EXPECT_EQ(test::await(UIConfig::read()), c.stored);

        // A resize by the user does replace the stored size, here with 620 by 460.
        opened.resize(620, 460);
        test::waitUntil([&] { return !engine.writes.isEmpty() && !app->isSavePending(); });
        EXPECT_EQ(engine.writes, QList<UIConfig>{UIConfig(620, 460)});
        EXPECT_EQ(test::await(UIConfig::read()), UIConfig(620, 460));
    }
}

TEST_F(WindowReady, AFailedReadStillShowsAndFocusesTheWindowThenRaisesTheFailure)
{
    // The config read is scripted to fail; the task must still show and focus the window before
    // reporting the error.
    test::scriptReply("ui__ui_config_read", R"([3, "engine fell over"])");
    auto task = test::start(onWindowReady());
    test::waitUntil([&] { return task->done; });
    EXPECT_TRUE(task->error);
    EXPECT_TRUE(window.isVisible());
    test::waitUntil([&] { return QApplication::activeWindow() == &window; });
}

} // namespace
