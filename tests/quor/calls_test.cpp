/*
 * Tests how the bridge turns engine replies into results and exceptions for async calls, sync
 * calls and streams, using replies scripted through the engine controls and messages posted to a
 * stream's port. A reply is a JSON list whose first element is the action: 0 carries a value, 1 an
 * error, 2 closes, 3 a panic, and other actions fail to decode, as the cases show. replyCases
 * feeds one table of scripted replies to both an async and a sync call, so both paths must raise
 * the same exceptions; expectFailure checks each exception's type and a fragment of its text.
 */
#include "quor/api/app_events.h"
#include "quor/api/engine_status.h"
#include "quor/api/initialize.h"
#include "quor/api/logging.h"
#include "quor/api/onboarding.h"
#include "quor/api/ui.h"
#include "quor/errors.h"
#include "quor/reply.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Operation names that scripted replies and sink ports are keyed by in the engine controls.
constexpr char uiRead[] = "ui__ui_config_read";
constexpr char uiWrite[] = "ui__ui_config_write";
constexpr char maxLevel[] = "logging__qbr_internal_logging_max_level";
constexpr char appEvents[] = "app_events__create_app_event_stream";

// The exception a call raised, as its type check and its text.
struct Failure
{
    // The check uses dynamic_cast, so subclasses of the expected exception type also pass.
    std::function<bool(const std::exception &)> isExpectedType;
    std::string text;
};

template<class E>
Failure failure(std::string text)
{
    return {[](const std::exception &e) { return dynamic_cast<const E *>(&e) != nullptr; },
            std::move(text)};
}

// Fails the test if the call returns; a thrown std::exception passes only if its type matches and
// its message contains the expected text anywhere. Exceptions not derived from std::exception are
// not caught here and reach gtest.
void expectFailure(const std::function<void()> &call, const Failure &expected)
{
    try {
        call();
        ADD_FAILURE() << "expected a failure with " << expected.text;
    } catch (const std::exception &e) {
        EXPECT_TRUE(expected.isExpectedType(e)) << typeid(e).name() << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(expected.text), std::string::npos) << e.what();
    }
}

using EngineCalls = test::EngineTest;

// One scripted reply and what each kind of call makes of it.
struct ReplyCase
{
    const char *name;
    const char *reply;
    Failure failure;
};

const std::vector<ReplyCase> &replyCases()
{
    // Built once on first use and shared by the async and sync tests; the sync test also uses the
    // table's size to count reply releases. The error case raises BridgeCallError because these
    // calls have no error decoder, unlike the write call in the next test.
    static const std::vector<ReplyCase> cases = {
        {"panic", R"([3, "engine fell over"])", failure<EnginePanic>("EnginePanic(engine fell over)")},
        {"close on a call", "[2]", failure<quor::StreamClosedSignal>("closed the stream")},
        {"unknown action", "[7, null]", failure<quor::DecodeError>("Unsupported message (action=7)")},
        {"not a list", "42", failure<quor::DecodeError>("is not a subtype of type 'List<dynamic>'")},
        {"action not an integer", R"(["0", 1])", failure<quor::DecodeError>("type 'String'")},
        {"error without decoder", R"([1, "nope"])",
         failure<quor::BridgeCallError>("no error decoder: [1, nope]")},
    };
    return cases;
}

TEST_F(EngineCalls, AsyncCallsCompleteWithTheDecodedResultOrFail)
{
    const UIConfig config = test::await(UIConfig::read());
    EXPECT_GT(config.windowWidth(), 0);

    for (const ReplyCase &c : replyCases()) {
        SCOPED_TRACE(c.name);
        // The scripted reply answers the next read in place of the engine's own.
        test::scriptReply(uiRead, c.reply);
        expectFailure([] { test::await(UIConfig::read()); }, c.failure);
    }
}

TEST_F(EngineCalls, AsyncErrorReplyIsRaisedAsTheOperationsError)
{
    test::scriptReply(uiWrite, R"([1, "disk full"])");
    expectFailure([] { test::await(UIConfig(1.0, 2.0).write()); },
                  failure<EngineException>("EngineException(disk full)"));
}

TEST_F(EngineCalls, MalformedPayloadsFailTheFuture)
{
    // A two-field record arriving as a one-element list fails on its length.
    test::scriptReply(uiRead, "[0, [1280.0]]");
    expectFailure([] { test::await(UIConfig::read()); },
                  failure<quor::DecodeError>("unexpected arr length: expect 2 but see 1"));

    // An unknown tag, whether at the top of the status union or in its nested error, decodes as
    // unreachable.
    test::scriptReply("engine_status__get_engine_status", "[0, [5]]");
    expectFailure([] { test::await(getEngineStatus()); }, failure<quor::DecodeError>("unreachable"));

    test::scriptReply("engine_status__get_engine_status", "[0, [2, [9]]]");
    expectFailure([] { test::await(getEngineStatus()); }, failure<quor::DecodeError>("unreachable"));

    // A union payload without the field its variant needs.
    test::scriptReply("engine_status__get_engine_status", "[0, [2]]");
    expectFailure([] { test::await(getEngineStatus()); }, failure<quor::DecodeError>("RangeError"));
}

TEST_F(EngineCalls, SecondMessageOnAReplyPortIsNeverRead)
{
    const UIConfig stored = test::await(UIConfig::read());
    // The third argument has the engine answer twice on the same reply port.
    test::scriptReply(uiRead, "[0, [640.0, 480.0]]", 2);
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(640.0, 480.0));
    // The engine's duplicate is dropped; the next call gets its own reply.
    EXPECT_EQ(test::await(UIConfig::read()), stored);
}

TEST_F(EngineCalls, SyncCallsReturnOrRaiseAndAlwaysReleaseTheReply)
{
    auto &controls = test::EngineControls::get();
    // Releases are counted from this point, since setup and earlier tests may already have
    // released replies.
    const qint64 before = controls.syncReleaseCount();
    EXPECT_EQ(qbrInternalLoggingMaxLevel(), QStringLiteral("INFO"));

    for (const ReplyCase &c : replyCases()) {
        SCOPED_TRACE(c.name);
        test::scriptReply(maxLevel, c.reply);
        expectFailure([] { qbrInternalLoggingMaxLevel(); }, c.failure);
    }
    test::scriptReply(maxLevel, "[0, 17]");
    // An integer where the call returns a string.
    expectFailure([] { qbrInternalLoggingMaxLevel(); }, failure<quor::DecodeError>("type 'int'"));

    // The first successful call, the six failing table replies and the integer reply make size +
    // 2: every call released its reply whether it returned or raised.
    EXPECT_EQ(controls.syncReleaseCount() - before, qint64(replyCases().size()) + 2);
}

// Collects what a stream delivers.
struct Collector
{
    QList<AppEvent> items;
    QStringList errors;
    bool done = false;

    quor::StreamSubscription listen(const quor::Stream<AppEvent> &stream)
    {
        return stream.listen(
            nullptr, [this](const AppEvent &e) { items.append(e); },
            [this](std::exception_ptr error) {
                // Rethrowing is how the text is read out of an exception_ptr; an error not derived
                // from std::exception would leave this handler.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    errors.append(QString::fromUtf8(e.what()));
                }
            },
            [this] { done = true; });
    }
};

class EngineStreams : public EngineCalls
{
protected:
    // Replaces the stream and waits until the controls report a sink port higher than the last one
    // seen, so the port returned belongs to this stream and not to one opened earlier.
    qint64 openStream()
    {
        m_stream.emplace(createAppEventStream());
        auto &controls = test::EngineControls::get();
        test::waitUntil([&] { return controls.lastSinkPort(appEvents) > m_previousPort; });
        m_previousPort = controls.lastSinkPort(appEvents);
        return m_previousPort;
    }

    // Returns whether the port took the message; the tests read false as the port being closed.
    static bool post(qint64 port, const char *json)
    {
        return test::EngineControls::get().post(port, json);
    }

    std::optional<quor::Stream<AppEvent>> m_stream;
    qint64 m_previousPort = 0;
};

TEST_F(EngineStreams, ItemsPostedBeforeListenArriveInOrderOnceListened)
{
    const qint64 port = openStream();
    // Items are [0, [tag, payload]]: tag 0 is a scene change with its number, 2 a fixture health
    // change with its id, and 1 a status change, here to Running.
    ASSERT_TRUE(post(port, "[0, [0, 1]]"));
    ASSERT_TRUE(post(port, "[0, [2, \"lamp-7\"]]"));
    ASSERT_TRUE(post(port, "[0, [1, [1]]]"));
    // Events are processed before anyone listens, so the items must be held until the listener is
    // added.
    QCoreApplication::processEvents();

    Collector collector;
    auto subscription = collector.listen(*m_stream);
    test::waitUntil([&] { return collector.items.size() == 3; });
    EXPECT_EQ(collector.items[0], AppEvent(AppEvent_SceneChanged(1)));
    EXPECT_EQ(collector.items[1], AppEvent(AppEvent_FixtureDeviceHealthChanged(QStringLiteral("lamp-7"))));
    EXPECT_EQ(collector.items[2], AppEvent(AppEvent_EngineStatusChanged(EngineStatus_Running())));
    EXPECT_FALSE(collector.done);
}

TEST_F(EngineStreams, EndingMessagesDeliverTheirErrorThenEndAndClosePort)
{
    struct Case
    {
        const char *name;
        const char *message;
        const char *error; // nullptr: ends quietly
    };
    const Case cases[] = {
        {"close", "[2]", nullptr},
        {"error", R"([1, "device lost"])", "EngineException(device lost)"},
        {"panic", R"([3, "boom"])", "EnginePanic(boom)"},
        {"unknown action", "[9]", "Unsupported message (action=9)"},
        {"undecodable item", "[0, [0]]", "RangeError"},
    };
    // Each pass opens a fresh stream, lets one item through and then sends the ending message; the
    // stream must end with just that item, the message's error if it has one, and a closed port.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 port = openStream();
        Collector collector;
        auto subscription = collector.listen(*m_stream);
        ASSERT_TRUE(post(port, "[0, [0, 5]]"));
        ASSERT_TRUE(post(port, c.message));
        test::waitUntil([&] { return collector.done; });
        EXPECT_EQ(collector.items.size(), 1);
        if (c.error) {
            ASSERT_EQ(collector.errors.size(), 1);
            EXPECT_TRUE(collector.errors[0].contains(QLatin1StringView(c.error))) << collector.errors[0].toStdString();
        } else {
            EXPECT_TRUE(collector.errors.isEmpty());
        }
        EXPECT_FALSE(post(port, "[0, [0, 6]]"));
    }
}

TEST_F(EngineStreams, CancellingTheSubscriptionClosesThePort)
{
    const qint64 port = openStream();
    Collector collector;
    auto subscription = collector.listen(*m_stream);
    ASSERT_TRUE(post(port, "[0, [0, 1]]"));
    test::waitUntil([&] { return collector.items.size() == 1; });
    // Cancelling closes the port at once, and neither the later item nor a done signal is
    // delivered.
    subscription.cancel();
    EXPECT_FALSE(post(port, "[0, [0, 2]]"));
    QCoreApplication::processEvents();
    EXPECT_EQ(collector.items.size(), 1);
    EXPECT_FALSE(collector.done);
}

TEST_F(EngineStreams, ListenerContextGoneCancelsDelivery)
{
    const qint64 port = openStream();
    QList<AppEvent> items;
    auto context = std::make_unique<QObject>();
    // Delivery is tied to the context object; destroying it must stop items and close the port.
    auto subscription = m_stream->listen(context.get(), [&](const AppEvent &e) { items.append(e); });
    ASSERT_TRUE(post(port, "[0, [0, 1]]"));
    test::waitUntil([&] { return items.size() == 1; });
    context.reset();
    // This post's result is not checked; only after events are processed must the port refuse.
    post(port, "[0, [0, 2]]");
    QCoreApplication::processEvents();
    EXPECT_EQ(items.size(), 1);
    EXPECT_FALSE(post(port, "[0, [0, 3]]"));
}

TEST_F(EngineStreams, InitialisingTheEngineAnnouncesTheRunningStatus)
{
    openStream();
    Collector collector;
    auto subscription = collector.listen(*m_stream);
    // Initialising announces Running on the app-event stream, and the status query agrees.
    test::await(initializeEngine());
    test::waitUntil([&] { return !collector.items.isEmpty(); });
    EXPECT_EQ(collector.items.last(), AppEvent(AppEvent_EngineStatusChanged(EngineStatus_Running())));
    EXPECT_EQ(test::await(getEngineStatus()), EngineStatus(EngineStatus_Running()));
}

TEST_F(EngineStreams, AStreamCanBeListenedToOnlyOnce)
{
    openStream();
    auto first = m_stream->listen(nullptr, [](const AppEvent &) {});
    // The second listen must throw logic_error; the void cast drops the returned subscription.
    EXPECT_THROW((void) m_stream->listen(nullptr, [](const AppEvent &) {}), std::logic_error);
}

} // namespace
