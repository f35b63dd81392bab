/*
 * Checks that runDetached lets a coroutine run on its own after the call returns. A task that
 * throws after it has suspended gets one log record, under the given logger name, with the given
 * message and the exception's text as its error. A task that ends normally still runs to its end
 * and logs nothing.
 */
#include "core/detached_task.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/task.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QCoro::Task<> failAfter(QFuture<void> gate)
{
    co_await gate;
    throw std::runtime_error("gate failure");
}

TEST(DetachedTaskTest, AFailureAfterASuspensionIsLoggedWithItsCause)
{
    test::LogCapture log;
    const QList<LogRecord> &records = log.records;
    QPromise<void> gate;
    gate.start();

    runDetached(failAfter(gate.future()),
                Logger::get(QStringLiteral("test.detached")),
                QStringLiteral("The gate task failed"));
    // The task is still suspended on the unfinished promise, so it cannot have failed yet. Only
    // finish() resumes it and reaches the throw.
    EXPECT_TRUE(records.isEmpty());
    gate.finish();

    test::waitUntil([&] { return !records.isEmpty(); });
    EXPECT_EQ(records.front().message, QStringLiteral("The gate task failed"));
    EXPECT_EQ(records.front().loggerName, QStringLiteral("test.detached"));
    ASSERT_TRUE(records.front().error);
    EXPECT_EQ(records.front().error->text, QStringLiteral("gate failure"));
}

TEST(DetachedTaskTest, ATaskThatSucceedsRunsToItsEndAndLogsNothing)
{
    test::LogCapture log;
    QPromise<void> gate;
    gate.start();
    bool finished = false;

    runDetached(test::finishAfter(gate.future(), &finished),
                Logger::get(QStringLiteral("test.detached")),
                QStringLiteral("unused"));
    gate.finish();

    test::waitUntil([&] { return finished; });
    EXPECT_TRUE(log.records.isEmpty());
}

} // namespace
