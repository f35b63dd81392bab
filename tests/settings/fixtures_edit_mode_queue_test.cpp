/*
 * Tests that EditModeQueue makes its calls strictly one after another. EditModeQueueCalls hands
 * out calls that record their name when made and return a future the test finishes by hand, so the
 * test decides when each call completes. It checks that a failed call logs its message and still
 * lets the next one run, and that queued calls keep running after the queue object is destroyed.
 */
#include "core/logging/logger.h"
#include "pages/fixtures/edit_mode_queue.h"
#include "support/await.h"
#include "support/log_capture.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Calls whose completion the test decides, recording when each is made.
struct EditModeQueueCalls
{
    EditModeQueue::Call call(const QString &name)
    {
        // When the queue makes the call, the name is recorded and an unfinished future is
        // returned. Its promise is kept in pending, at the same index as the call in made.
        return [this, name] {
            made.append(name);
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            pending.append(promise);
            return promise->future();
        };
    }

    void complete(int index, bool fail = false)
    {
        // A failing completion sets an exception before finishing, so the future reports failure.
        if (fail)
            pending[index]->setException(std::make_exception_ptr(std::runtime_error("refused")));
        pending[index]->finish();
    }

    QStringList made;
    QList<std::shared_ptr<QPromise<void>>> pending;
};

TEST(FixturesEditModeQueue, MakesEachCallOnlyOnceTheOneBeforeHasCompletedEvenAFailedOne)
{
    test::LogCapture log;
    EditModeQueueCalls calls;
    auto queue = std::make_unique<EditModeQueue>(Logger::get(QStringLiteral("kelvora.fixtures")));
    const QFuture<void> first
        = queue->enqueue(calls.call("enter a"), QStringLiteral("enter a failed"));
    queue->enqueue(calls.call("enter b"), QStringLiteral("enter b failed"));
    const QFuture<void> last
        = queue->enqueue(calls.call("exit b"), QStringLiteral("exit b failed"));
    // The owner may go once its calls are queued.
    queue.reset();
    // Only the first call has been made; the other two wait for it.
    EXPECT_EQ(calls.made, QStringList{"enter a"});

    calls.complete(0, true);
    test::await(first);
    test::waitUntil([&] { return calls.made.size() == 2; });
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("enter a failed")));

    // Posted events are delivered first, so a third call made too early would show up in made.
    test::deliverPostedEvents();
    EXPECT_EQ(calls.made, (QStringList{"enter a", "enter b"}));
    calls.complete(1);
    test::waitUntil([&] { return calls.made.size() == 3; });
    // The last future finishes only when its own call completes.
    EXPECT_FALSE(last.isFinished());
    calls.complete(2);
    test::await(last);
    EXPECT_EQ(calls.made, (QStringList{"enter a", "enter b", "exit b"}));
}

} // namespace
