/*
 * Checks how quor::Stream delivers items, errors and the end to listeners whose callbacks throw or
 * cancel, and how it logs their failures under the stream's name. A StreamController is fed with
 * add, addError and close. Stream wraps the controller, and listen returns a StreamSubscription.
 * The parameterised test runs the same events on two paths: listening before pushing, and pushing
 * before listening. Logged records are caught through Logger::root().onRecord.
 */
#include "core/logging/logger.h"
#include "quor/stream.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// How items reach the listener: at once while it listens (the engine's path), or in a later turn
// of the event loop for items that waited for the listener.
enum class Delivery { synchronous, queued };

class ThrowingListenerTest : public testing::TestWithParam<Delivery>
{
protected:
    // Keeps only records naming this stream, so records from other streams do not count as
    // failures.
    ThrowingListenerTest()
        : m_logged(Logger::root().onRecord([this](const LogRecord &record) {
            if (record.message.contains(QStringLiteral("test.numbers")))
                failures.append(record);
        }))
    {}

    // Every callback throws after recording what it was given.
    quor::StreamSubscription listen()
    {
        return quor::Stream<int>(controller)
            .listen(
                nullptr,
                [this](const int &item) {
                    items.append(item);
                    throw std::runtime_error("data listener failed");
                },
                [this](std::exception_ptr) {
                    ++errors;
                    throw 42; // not a std::exception
                },
                [this] {
                    done = true;
                    throw std::runtime_error("done listener failed");
                });
    }

    // Five events in order: two items, an error, a third item and the end.
    void push()
    {
        controller->add(1);
        controller->add(2);
        controller->addError(std::make_exception_ptr(std::runtime_error("source failed")));
        controller->add(3);
        controller->close();
    }

    std::shared_ptr<quor::StreamController<int>> controller
        = std::make_shared<quor::StreamController<int>>(QStringLiteral("test.numbers"));
    QList<int> items;
    int errors = 0;
    bool done = false;
    QList<LogRecord> failures;

private:
    // Declared after failures, so it is built after that list and destroyed before it. This stops
    // the logging callback before the list it appends to goes away.
    Logger::Subscription m_logged;
};

TEST_P(ThrowingListenerTest, EveryEventStillArrivesAndEachFailureIsLoggedWithTheStreamsName)
{
    quor::StreamSubscription subscription;
    if (GetParam() == Delivery::synchronous) {
        subscription = listen();
        push();
        // Nothing was left for a later turn.
        EXPECT_TRUE(done);
    } else {
        push();
        subscription = listen();
        EXPECT_TRUE(items.isEmpty());
        // Queued items arrive only once the event loop runs, so the test waits for the end
        // callback.
        test::waitUntil([&] { return done; });
    }

    EXPECT_EQ(items, (QList<int>{1, 2, 3}));
    EXPECT_EQ(errors, 1);
    // Five failures, in event order: data for 1 and 2, the error listener, data for 3, then the
    // done listener. The error listener threw an int, so index 2 carries no error text.
    ASSERT_EQ(failures.size(), 5);
    for (const LogRecord &record : std::as_const(failures))
        EXPECT_EQ(record.message, QStringLiteral("A listener of the stream test.numbers failed"));
    ASSERT_TRUE(failures[0].error);
    EXPECT_EQ(failures[0].error->text, QStringLiteral("data listener failed"));
    EXPECT_FALSE(failures[2].error) << "the error listener threw no std::exception";
    ASSERT_TRUE(failures[4].error);
    EXPECT_EQ(failures[4].error->text, QStringLiteral("done listener failed"));
}

INSTANTIATE_TEST_SUITE_P(Paths,
                         ThrowingListenerTest,
                         testing::Values(Delivery::synchronous, Delivery::queued),
                         [](const testing::TestParamInfo<Delivery> &info) {
                             return info.param == Delivery::synchronous ? "Synchronous" : "Queued";
                         });

TEST(StreamTest, AnErrorWithoutAHandlerIsReportedWithTheStreamsName)
{
    QList<LogRecord> records;
    const auto logged = Logger::root().onRecord([&](const LogRecord &r) { records.append(r); });
    auto controller = std::make_shared<quor::StreamController<int>>(QStringLiteral("test.bare"));
    QList<int> items;
    // With only a data callback, the stream logs the error itself as uncaught.
    const auto subscription = quor::Stream<int>(controller).listen(nullptr, [&](const int &item) {
        items.append(item);
    });

    controller->addError(std::make_exception_ptr(std::runtime_error("source failed")));
    controller->add(7);

    // The error does not stop the stream: 7 still arrives after it.
    EXPECT_EQ(items, QList<int>{7});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].message, QStringLiteral("Uncaught error on the engine stream test.bare"));
    ASSERT_TRUE(records[0].error);
    EXPECT_EQ(records[0].error->text, QStringLiteral("source failed"));
}

// A listener may end its subscription from inside its own callback (the sanitizer run catches a
// callback destroyed while it runs).
TEST(StreamTest, AListenerCanCancelFromItsCallback)
{
    auto controller = std::make_shared<quor::StreamController<int>>(QStringLiteral("test.once"));
    quor::StreamSubscription subscription;
    // The list is shared with the callback through a shared_ptr. The subscription is captured by
    // reference so the callback can cancel it.
    auto seen = std::make_shared<QList<int>>();
    subscription
        = quor::Stream<int>(controller).listen(nullptr, [&subscription, seen](const int &item) {
              subscription.cancel();
              seen->append(item);
          });

    controller->add(1);
    controller->add(2);

    // After the cancel during item 1, item 2 reaches no one, and the controller reports itself
    // ended.
    EXPECT_EQ(*seen, QList<int>{1});
    EXPECT_TRUE(controller->isEnded());
}

} // namespace
