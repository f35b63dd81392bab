#include "app_lifecycle.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/task.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// A lifecycle whose engine shutdown completes when the test says.
class Lifecycle : public ::testing::Test
{
protected:
    Lifecycle()
        : lifecycle(new QWidget, [this] {
            ++shutdownCalls;
            shutdown.start();
            return shutdown.future();
        })
    {}

    QPromise<void> shutdown;
    int shutdownCalls = 0;
    AppLifecycle lifecycle;
};

TEST_F(Lifecycle, TheExitAnswerWaitsForTheEnginesShutdown)
{
    auto answer = test::start(lifecycle.handleExitRequest());
    QCoreApplication::processEvents();
    EXPECT_EQ(shutdownCalls, 1);
    EXPECT_FALSE(answer->done);

    shutdown.finish();
    test::waitUntil([&] { return answer->done; });
    EXPECT_FALSE(answer->error);
}

TEST_F(Lifecycle, AnEngineThatNeverAnswersDoesNotKeepTheApplicationFromQuitting)
{
    test::LogCapture log;
    lifecycle.setShutdownTimeout(20ms);
    auto answer = test::start(lifecycle.handleExitRequest());
    test::waitUntil([&] { return answer->done; });
    EXPECT_FALSE(answer->error);
    EXPECT_TRUE(log.contains(Level::SEVERE, QStringLiteral("did not shut down")));
}

TEST_F(Lifecycle, AFailedShutdownStillLetsTheApplicationQuit)
{
    test::LogCapture log;
    auto answer = test::start(lifecycle.handleExitRequest());
    shutdown.setException(std::make_exception_ptr(std::runtime_error("engine gone")));
    shutdown.finish();
    test::waitUntil([&] { return answer->done; });
    EXPECT_FALSE(answer->error);
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("shutdown failed")));
}

TEST_F(Lifecycle, AQuitRequestEndsTheApplicationOnlyAfterTheShutdown)
{
    int callsAfterQuit = -1;
    // Two requests, as from the Quit item and a closed window: the engine is asked once. The
    // engine finishes a loop pass later, so an application that quit at once would be gone.
    QTimer::singleShot(0, qApp, [&] {
        QCoreApplication::quit();
        QCoreApplication::quit();
        callsAfterQuit = shutdownCalls;
        QTimer::singleShot(0, qApp, [&] { shutdown.finish(); });
    });
    bool finishedBeforeQuitting = false;
    const QMetaObject::Connection quitting
        = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
              finishedBeforeQuitting = shutdown.future().isFinished();
          });
    // Only against a hang: the test fails with exit code 2.
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    hang.start(std::chrono::minutes(1));
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QObject::disconnect(quitting);
    EXPECT_EQ(callsAfterQuit, 1);
    EXPECT_TRUE(finishedBeforeQuitting);
    EXPECT_EQ(shutdownCalls, 1);
}

} // namespace
