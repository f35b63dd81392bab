/*
 * Tests AppEvents, which relays a stream of engine events to every listener registered with
 * listen. The fixture gives AppEvents a factory that returns a stream over a controller the test
 * feeds with add, and notes through setOnEnd when that stream is ended. Delivery happens in a
 * later turn of the event loop, so tests wait with waitUntil; a listener stops through the
 * subscription it was given or when its owner object is destroyed. AppEvents is built around page,
 * and of finds it again from there.
 */
#include "app_services/app_events.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An events provider fed by a stream the test controls.
class Events : public ::testing::Test
{
protected:
    Events()
    {
        controller = std::make_shared<quor::StreamController<AppEvent>>();
        // Lets a test observe that destroying AppEvents ends the engine-side stream.
        controller->setOnEnd([this] { streamEnded = true; });
        page = new QWidget;
        events = std::make_unique<AppEvents>(page,
                                             [this] { return quor::Stream<AppEvent>(controller); });
    }

    static AppEvent scene(qint64 id) { return AppEvent_SceneChanged(id); }

    std::shared_ptr<quor::StreamController<AppEvent>> controller;
    bool streamEnded = false;
    QWidget *page = nullptr;
    std::unique_ptr<AppEvents> events;
};

TEST_F(Events, EveryListenerGetsEveryLaterEventInOrder)
{
    QList<AppEvent> first;
    QList<AppEvent> second;
    // A null owner means only cancel or the end of AppEvents stops this listener.
    auto a = events->listen(nullptr, [&](const AppEvent &e) { first.append(e); });
    auto b = events->listen(nullptr, [&](const AppEvent &e) { second.append(e); });
    controller->add(scene(1));
    // Delivered in a later turn, not from inside the engine's delivery.
    EXPECT_TRUE(first.isEmpty());
    controller->add(AppEvent_EngineStatusChanged(EngineStatus_Running()));
    test::waitUntil([&] { return first.size() == 2 && second.size() == 2; });
    EXPECT_EQ(first,
              (QList<AppEvent>{scene(1), AppEvent_EngineStatusChanged(EngineStatus_Running())}));
    EXPECT_EQ(second, first);

    QList<AppEvent> late;
    auto c = events->listen(nullptr, [&](const AppEvent &e) { late.append(e); });
    // Listener c arrives after two events were delivered, so it sees only scene(3) while first
    // reaches three.
    controller->add(scene(3));
    test::waitUntil([&] { return late.size() == 1; });
    EXPECT_EQ(late, QList<AppEvent>{scene(3)});
    EXPECT_EQ(first.size(), 3);
}

TEST_F(Events, CancelledOrOrphanedListenersGetNothingMore)
{
    int cancelledCalls = 0;
    int orphanCalls = 0;
    QList<AppEvent> kept;
    auto cancelled = events->listen(nullptr, [&](const AppEvent &) { ++cancelledCalls; });
    auto owner = std::make_unique<QObject>();
    auto orphan = events->listen(owner.get(), [&](const AppEvent &) { ++orphanCalls; });
    auto keeper = events->listen(nullptr, [&](const AppEvent &e) { kept.append(e); });

    // The event is queued before the cancel and the owner's deletion; since delivery is deferred,
    // neither listener receives it.
    controller->add(scene(1));
    // Both go before the event's turn comes.
    cancelled.cancel();
    owner.reset();
    test::waitUntil([&] { return kept.size() == 1; });
    controller->add(scene(2));
    test::waitUntil([&] { return kept.size() == 2; });
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(orphanCalls, 0);
}

TEST_F(Events, GoingAwayEndsTheEngineSubscriptionAndEveryListener)
{
    int calls = 0;
    auto subscription = events->listen(nullptr, [&](const AppEvent &) { ++calls; });
    controller->add(scene(1));
    // scene(1) is still waiting for its turn here; processing events afterwards shows it is
    // dropped rather than delivered.
    events.reset();
    EXPECT_TRUE(streamEnded);
    EXPECT_FALSE(subscription.isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(Events, IsFoundFromBelowAndFailsElsewhere)
{
    EXPECT_EQ(AppEvents::of(page), events.get());
    QWidget outside;
    // A widget not under page finds no provider, which is reported as a logic_error.
    EXPECT_THROW(AppEvents::of(&outside), std::logic_error);
}

} // namespace
