/*
 * Checks futureOf, which turns a QCoro task into a QFuture. The future finishes only after the
 * task ends, and carries either its value or the exception it threw. The task still runs to its
 * end when nobody keeps the returned future. A Gate wraps a started QPromise so each task stays
 * suspended until the test calls open().
 */
#include "core/future_of_task.h"
#include "support/await.h"
#include "support/task.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

QCoro::Task<int> answerAfter(QFuture<void> gate)
{
    co_await gate;
    co_return 42;
}

template<class T>
QCoro::Task<T> failAfter(QFuture<void> gate)
{
    co_await gate;
    throw std::runtime_error("gate failure");
}

// Awaits the future and returns the text of the std::runtime_error it rethrows, or "no failure" if
// it completes normally.
template<class T>
std::string failureOf(QFuture<T> future)
{
    try {
        test::await(future);
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "no failure";
}

struct Gate
{
    Gate() { promise.start(); }
    QFuture<void> future() { return promise.future(); }
    void open() { promise.finish(); }

    QPromise<void> promise;
};

TEST(FutureOfTaskTest, FinishesOnlyWhenTheTaskEndsAndCarriesItsResult)
{
    Gate gate;
    QFuture<int> answer = futureOf(answerAfter(gate.future()));
    bool finished = false;
    QFuture<void> done = futureOf(test::finishAfter(gate.future(), &finished));

    // Posted events are delivered first, so any work that could run without the gate has run, and
    // an unfinished future here really waits on the gate.
    test::deliverPostedEvents();
    EXPECT_FALSE(answer.isFinished());
    EXPECT_FALSE(done.isFinished());

    gate.open();
    EXPECT_EQ(test::await(answer), 42);
    test::await(done);
    EXPECT_TRUE(finished);
}

TEST(FutureOfTaskTest, CarriesTheFailureTheTaskEndedWith)
{
    Gate gate;
    QFuture<int> answer = futureOf(failAfter<int>(gate.future()));
    QFuture<void> done = futureOf(failAfter<void>(gate.future()));
    gate.open();

    EXPECT_EQ(failureOf(answer), "gate failure");
    EXPECT_EQ(failureOf(done), "gate failure");
}

TEST(FutureOfTaskTest, TheTaskRunsToItsEndWhenNobodyKeepsTheFuture)
{
    Gate gate;
    bool finished = false;
    futureOf(test::finishAfter(gate.future(), &finished));

    gate.open();
    test::waitUntil([&] { return finished; });
}

} // namespace
