/*
 * Tests MethodChannel, where channel objects with the same name share one registered handler.
 * invokeMethod returns a QFuture, and the handler runs later from the event loop on the UI thread,
 * whichever thread made the call. Errors, unimplemented methods, a missing handler, a throwing
 * handler and a dropped Reply each end the future with a MethodCallError whose code identifies the
 * case. A Reply counts only its first answer. A handler lives as long as its context object, and a
 * newer registration replaces an older one.
 */
#include "core/method_call_error.h"
#include "core/method_channel.h"
#include "support/await.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString channelName = QStringLiteral("test/method_channel");

// The error a failed call ends with.
MethodCallError failure(const QFuture<QVariant> &future)
{
    // Awaiting a failed future throws its MethodCallError, which is returned. A future that
    // succeeds raises logic_error instead, so the test fails rather than comparing a made-up
    // error.
    try {
        test::await(future);
    } catch (const MethodCallError &error) {
        return error;
    }
    throw std::logic_error("the call succeeded");
}

TEST(MethodChannelTest, CallIsDeliveredFromTheEventLoopAndAnsweredWithTheValue)
{
    QObject context;
    const MethodChannel channel(channelName);
    std::optional<MethodChannel::Call> received;
    // The handler is registered on one channel object and invoked through another with the same
    // name, which shows that handlers are looked up by name.
    channel.setMethodCallHandler(
        [&](const MethodChannel::Call &call, const MethodChannel::Reply &reply) {
            received = call;
            // The answer is twice x, so the 21 sent comes back as 42.
            reply.success(call.arguments.toMap().value(QStringLiteral("x")).toInt() * 2);
        },
        &context);

    QFuture<QVariant> future
        = MethodChannel(channelName)
              .invokeMethod(QStringLiteral("double"), QVariantMap{{QStringLiteral("x"), 21}});
    // The handler has not run yet right after invokeMethod, so the call is delivered later from
    // the event loop rather than synchronously.
    EXPECT_FALSE(received.has_value()) << "the handler ran inside the call";
    EXPECT_EQ(test::await(future), QVariant(42));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->method, QStringLiteral("double"));
}

// Each case maps one way of failing to its expected error code. A handler error keeps its own
// code, while a null handler reports "not-implemented" just as an explicit notImplemented does.
TEST(MethodChannelTest, FailedCallsEndWithTheirError)
{
    const struct
    {
        const char *name;
        MethodChannel::Handler handler;
        const char *code;
        bool notImplemented;
    } cases[] = {
        {"error reply",
         [](const MethodChannel::Call &, const MethodChannel::Reply &reply) {
             reply.error(QStringLiteral("denied"), QStringLiteral("no"), 7);
         },
         "denied",
         false},
        {"not implemented",
         [](const MethodChannel::Call &, const MethodChannel::Reply &reply) {
             reply.notImplemented();
         },
         "not-implemented",
         true},
        {"no handler", nullptr, "not-implemented", true},
        {"handler throws",
         [](const MethodChannel::Call &, const MethodChannel::Reply &) {
             throw std::runtime_error("broken handler");
         },
         "error",
         false},
        {"handler drops the reply",
         [](const MethodChannel::Call &, const MethodChannel::Reply &) {},
         "no-reply",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context per case; the new registration replaces the previous case's handler,
        // which also goes away when its context is destroyed at the end of the iteration.
        QObject context;
        MethodChannel(channelName).setMethodCallHandler(c.handler, &context);
        const MethodCallError error
            = failure(MethodChannel(channelName).invokeMethod(QStringLiteral("m")));
        EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        EXPECT_EQ(error.isNotImplemented(), c.notImplemented);
    }
}

TEST(MethodChannelTest, LaterAnswerFromAStoredReplyCountsOnlyOnce)
{
    QObject context;
    // Keeping a copy of the Reply keeps the call open after the handler returns, which is why the
    // future is still unfinished below.
    std::optional<MethodChannel::Reply> pending;
    MethodChannel(channelName)
        .setMethodCallHandler([&](const MethodChannel::Call &,
                                  const MethodChannel::Reply &reply) { pending = reply; },
                              &context);

    QFuture<QVariant> future = MethodChannel(channelName).invokeMethod(QStringLiteral("later"));
    test::waitUntil([&] { return pending.has_value(); });
    EXPECT_FALSE(future.isFinished());

    pending->success(QStringLiteral("first"));
    // These later answers are ignored once the first success has completed the future.
    pending->error(QStringLiteral("late"), QStringLiteral("ignored"));
    pending->success(QStringLiteral("second"));
    // Dropping the last copy after the call was answered does not turn it into a "no-reply"
    // failure.
    pending.reset();
    EXPECT_EQ(test::await(future), QVariant(QStringLiteral("first")));
}

TEST(MethodChannelTest, HandlerGoesWithItsContextAndNotWithAReplacedOne)
{
    const MethodChannel channel(channelName);
    const auto answering = [](int value) {
        return [value](const MethodChannel::Call &, const MethodChannel::Reply &reply) {
            reply.success(value);
        };
    };

    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    channel.setMethodCallHandler(answering(1), first.get());
    channel.setMethodCallHandler(answering(2), second.get());
    // Destroying the first context does not touch the handler that replaced it.
    first.reset();
    EXPECT_EQ(test::await(channel.invokeMethod(QStringLiteral("m"))), QVariant(2));

    second.reset();
    // Once the current handler's context is gone, no handler is left and calls report not
    // implemented.
    EXPECT_TRUE(failure(channel.invokeMethod(QStringLiteral("m"))).isNotImplemented());
}

TEST(MethodChannelTest, CallFromAnotherThreadIsAnsweredOnTheUiThread)
{
    QObject context;
    QThread *handledOn = nullptr;
    MethodChannel(channelName)
        .setMethodCallHandler(
            [&](const MethodChannel::Call &, const MethodChannel::Reply &reply) {
                handledOn = QThread::currentThread();
                reply.success(true);
            },
            &context);

    QFuture<QVariant> future;
    const std::unique_ptr<QThread> worker(QThread::create(
        [&] { future = MethodChannel(channelName).invokeMethod(QStringLiteral("m")); }));
    worker->start();
    ASSERT_TRUE(worker->wait());

    EXPECT_EQ(test::await(future), QVariant(true));
    // The handler ran on the test's own thread, not on the worker.
    EXPECT_EQ(handledOn, QThread::currentThread());
}

} // namespace
