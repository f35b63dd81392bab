#include "quor/api/app_events.h"
#include "quor/call_handler.h"
#include "quor/primitive_codec.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char appEvents[] = "app_events__create_app_event_stream";

// Numbers every queued invocation the UI thread runs, so that a listener can tell in which
// wake-up an item reached it.
class WakeUpCounter final : public QObject
{
public:
    WakeUpCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeUpCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int current() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// One app event stream and what reached its listener: the numbers of the scene-changed items
// (the test's own; the engine may add events of other kinds) and the wake-up of each.
class Listener final
{
public:
    explicit Listener(const WakeUpCounter &wakeUps)
    {
        auto &controls = test::EngineControls::get();
        const qint64 before = controls.lastSinkPort(appEvents);
        m_stream.emplace(createAppEventStream());
        m_subscription = m_stream->listen(nullptr, [this, &wakeUps](const AppEvent &event) {
            if (!event.is<AppEvent_SceneChanged>())
                return;
            items.push_back(event.as<AppEvent_SceneChanged>().field0());
            wakeUpOfItem.push_back(wakeUps.current());
            if (onItem)
                onItem();
        });
        test::waitUntil([&] { return controls.lastSinkPort(appEvents) != before; });
        port = controls.lastSinkPort(appEvents);
    }

    qint64 port = 0;
    std::vector<qint64> items;
    std::vector<int> wakeUpOfItem;
    // Runs as each item arrives, after it was recorded.
    std::function<void()> onItem;

private:
    std::optional<quor::Stream<AppEvent>> m_stream;
    quor::StreamSubscription m_subscription;
};

std::string sceneChanged(qint64 n)
{
    return "[0, [0, " + std::to_string(n) + "]]";
}

std::vector<qint64> upTo(qint64 count)
{
    std::vector<qint64> numbers(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        numbers[size_t(i)] = i;
    return numbers;
}

class PortDelivery : public test::EngineTest
{
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        for (int i = 0; i < 3; ++i)
            listeners.push_back(std::make_unique<Listener>(wakeUps));
        // Whatever the engine said on opening the streams is out of the way.
        test::deliverPostedEvents();
    }

    // Posts `count` numbered items to every listener's port from a thread of its own, as the
    // engine's threads do, taking the ports in turn.
    std::thread postFromEngineThread(qint64 count)
    {
        std::vector<qint64> ports;
        for (const auto &listener : listeners)
            ports.push_back(listener->port);
        return std::thread([ports, count] {
            auto &controls = test::EngineControls::get();
            for (qint64 i = 0; i < count; ++i) {
                for (const qint64 port : ports)
                    EXPECT_TRUE(controls.post(port, sceneChanged(i).c_str()));
            }
        });
    }

    bool allArrived(qint64 count) const
    {
        for (const auto &listener : listeners) {
            if (qint64(listener->items.size()) < count)
                return false;
        }
        return true;
    }

    WakeUpCounter wakeUps;
    std::vector<std::unique_ptr<Listener>> listeners;
};

TEST_F(PortDelivery, ABurstFromAnEngineThreadReachesEachListenerWholeAndInOrder)
{
    constexpr qint64 count = 3000;
    std::thread engine = postFromEngineThread(count);
    // The UI thread takes items while the engine still posts.
    test::waitUntil([&] { return allArrived(count); });
    engine.join();
    test::deliverPostedEvents();
    for (const auto &listener : listeners)
        EXPECT_EQ(listener->items, upTo(count));
}

TEST_F(PortDelivery, ABurstPostedBeforeTheUiThreadRunsIsDeliveredInOneWakeUp)
{
    constexpr qint64 count = 500;
    postFromEngineThread(count).join();
    test::waitUntil([&] { return allArrived(count); });
    std::vector<int> wakeUpsUsed;
    for (const auto &listener : listeners) {
        EXPECT_EQ(listener->items, upTo(count));
        wakeUpsUsed.insert(
            wakeUpsUsed.end(), listener->wakeUpOfItem.begin(), listener->wakeUpOfItem.end());
    }
    std::sort(wakeUpsUsed.begin(), wakeUpsUsed.end());
    wakeUpsUsed.erase(std::unique(wakeUpsUsed.begin(), wakeUpsUsed.end()), wakeUpsUsed.end());
    EXPECT_EQ(wakeUpsUsed.size(), 1u);
}

TEST_F(PortDelivery, AReplyBetweenStreamItemsCompletesItsCallBetweenThem)
{
    quor::QuorCallHandler handler([](QuorMessage *) {});
    qint64 replyPort = 0;
    const QFuture<qint64> reply
        = handler.executeAsync<qint64>({&quor::pco_decode_i_64, &quor::decodeEngineExceptionError},
                                       [&](qint64 port) { replyPort = port; });
    Listener &listener = *listeners.front();
    // Whether the call had completed when each item arrived.
    std::vector<bool> replied;
    listener.onItem = [&] {
        replied.push_back(reply.isFinished());
    };
    constexpr qint64 before = 400;
    constexpr qint64 count = 1000;
    std::thread engine([&, port = listener.port] {
        auto &controls = test::EngineControls::get();
        for (qint64 i = 0; i < count; ++i) {
            if (i == before) {
                EXPECT_TRUE(controls.post(replyPort, "[0, 42]"));
            }
            EXPECT_TRUE(controls.post(port, sceneChanged(i).c_str()));
        }
    });
    test::waitUntil([&] { return qint64(listener.items.size()) == count; });
    engine.join();
    EXPECT_EQ(listener.items, upTo(count));
    std::vector<bool> expected(size_t(count), true);
    std::fill_n(expected.begin(), before, false);
    EXPECT_EQ(replied, expected);
    EXPECT_EQ(test::await(reply), 42);
}

} // namespace
