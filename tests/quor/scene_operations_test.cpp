/*
 * Runs Scene operations against a live engine: creating, writing, reading, listing, reordering,
 * activating, duplicating, editing and deleting, plus replies scripted to be malformed. Create,
 * duplicate and every edit return a new Scene without storing anything; only write puts a scene in
 * the store, where list and read can see it. Ids only ever increase, even across unsaved and
 * deleted scenes. Each test deletes the scenes it wrote, so later tests see only their own.
 */
#include "effect_mix_test_samples.h"
#include "quor/api/app_events.h"
#include "support/await.h"
#include "support/decode_error.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"
#include "support/ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

class SceneOperations : public test::EngineTest
{
protected:
    // A new scene, stored.
    static Scene stored(const QString &name = QStringLiteral("Stored"))
    {
        // Create only hands out an id and returns the scene, so the write is what makes list and
        // read find it.
        const Scene scene = test::await(Scene::create(name, test::sampleScheme("s")));
        test::await(scene.write());
        return scene;
    }

    // Ids in the order the engine lists scenes, which reorder controls.
    static QList<qint64> listedIds() { return test::idsOf(test::await(Scene::list())); }
};

// Checks that ids stay above every stored id and every id given out before, even to scenes that
// were never written.
TEST_F(SceneOperations, NewScenesGetIdsAboveEveryStoredAndEarlierOne)
{
    const EffectColorScheme scheme = test::sampleScheme(test::uniqueId("scheme"));
    const Scene created = test::await(Scene::create(QStringLiteral("Club"), scheme));
    EXPECT_EQ(created.name(), u"Club");
    EXPECT_EQ(created.colorScheme(), scheme);
    EXPECT_TRUE(created.fixtures().isEmpty());
    EXPECT_TRUE(created.effectMixes().isEmpty());
    EXPECT_FALSE(listedIds().contains(created.id())) << "create stores nothing";

    const Scene unsaved = test::await(Scene::create(QStringLiteral("Unsaved"), scheme));
    EXPECT_GT(unsaved.id(), created.id()) << "no id is given out twice";
    test::await(created.write());
    // Written directly with a chosen id, this becomes the largest stored id, so later ids must
    // jump past it.
    const Scene far = test::sampleScene(unsaved.id() + 1'000'000);
    test::await(far.write());
    const Scene copy = test::await(created.duplicate(QStringLiteral("Copy")));
    const Scene next = test::await(Scene::create(QStringLiteral("Next"), scheme));
    const QList<qint64> ids = listedIds();
    // The listed ids include far's, so the copy's id also beats an id the engine never handed out.
    EXPECT_GT(copy.id(), *std::max_element(ids.begin(), ids.end()));
    EXPECT_GT(next.id(), copy.id());

    // A deleted scene's id is not given out again: a MIDI binding may still name it.
    test::await(far.delete_());
    // Later must still beat next, so deleting far does not lower the counter.
    EXPECT_GT(test::await(Scene::create(QStringLiteral("Later"), scheme)).id(), next.id());
    // Only created and far were ever written; unsaved, copy and next were not, so nothing else
    // needs deleting.
    test::await(created.delete_());
}

TEST_F(SceneOperations, EveryValueRoundTripsThroughTheEngine)
{
    // Edit operations pass the whole scene through the engine and back; write and read also
    // through the store. The largest id is not stored: no id would be left for new scenes.
    const qint64 highest = std::numeric_limits<qint64>::max();
    const Scene extreme = test::sampleScene(highest);
    // Equality also relies on adding a fixture that is already present leaving the scene
    // unchanged.
    EXPECT_EQ(test::await(extreme.addFixture(QStringLiteral("strip-a"))), extreme);

    // The smallest id and a non-ASCII name travel through the store and back.
    const Scene lowest = test::sampleScene(std::numeric_limits<qint64>::min(),
                                           QStringLiteral("Ünïcödé ✨"));
    test::await(lowest.write());
    EXPECT_EQ(test::await(Scene::read(lowest.id())), lowest);
    test::await(lowest.delete_());

    // Brightness travels as a 32-bit float.
    quor::OrderedMap<QString, FixtureState> fixtures;
    fixtures.insert(QStringLiteral("dim"), FixtureState(std::nullopt, 0.1, true));
    // stored() provides a fresh, stored id; copyWith swaps in the one-fixture map.
    const Scene dim = stored().copyWith({.fixtures = fixtures});
    test::await(dim.write());
    const double brightness
        = test::await(Scene::read(dim.id())).fixtures().find(QStringLiteral("dim"))->brightness();
    // 0.1 as a float is about 0.10000000149, so the value read back equals double(0.1f) and
    // differs from 0.1.
    EXPECT_EQ(brightness, double(0.1f));
    EXPECT_NE(brightness, 0.1);
    test::await(dim.delete_());
}

TEST_F(SceneOperations, ReorderSetsTheListedOrder)
{
    stored(QStringLiteral("A"));
    stored(QStringLiteral("B"));
    stored(QStringLiteral("C"));
    QList<qint64> order = listedIds();
    ASSERT_GE(order.size(), 3);
    // Move the last scene to the front, as the scenes page does.
    order.insert(0, order.takeLast());
    test::await(Scene::reorder(order));
    EXPECT_EQ(listedIds(), order);
    std::reverse(order.begin(), order.end());
    test::await(Scene::reorder(order));
    EXPECT_EQ(listedIds(), order);

    QList<qint64> twice = order;
    // The first id now appears twice, and the error names it.
    twice.append(order.front());
    EXPECT_EQ(test::engineFailureText(Scene::reorder(twice)),
              QStringLiteral("EngineException(the new scene order names %1 twice)")
                  .arg(order.front()));
    // mid(1) drops the first id, so that scene is left out.
    EXPECT_EQ(test::engineFailureText(Scene::reorder(order.mid(1))),
              QStringLiteral("EngineException(the new scene order leaves out scene %1)")
                  .arg(order.front()));
    // An id that was never used is put in front of a full order.
    const QList<qint64> unknown = QList<qint64>{-42} + order;
    EXPECT_EQ(test::engineFailureText(Scene::reorder(unknown)),
              QStringLiteral("EngineException(no scene has the id -42)"));
    // After three refusals the list still has the reversed order set before them.
    EXPECT_EQ(listedIds(), order) << "a refused order changes nothing";
}

TEST_F(SceneOperations, ActivationReportsEveryChange)
{
    QList<AppEvent> events;
    const quor::Stream<AppEvent> stream = createAppEventStream();
    // Subscribing before any activation means no event is missed. The subscription is a local kept
    // to the end of the test, so events keep arriving while it runs.
    const quor::StreamSubscription subscription = stream.listen(nullptr,
                                                                [&events](const AppEvent &event) {
                                                                    events.append(event);
                                                                });

    const Scene first = stored(QStringLiteral("First"));
    const Scene second = stored(QStringLiteral("Second"));
    test::await(Scene::activateById(first.id()));
    EXPECT_EQ(test::await(Scene::activeSceneId()), first.id());
    test::await(Scene::activateById(second.id()));
    // A second activation of the already active scene must add no event, so four activations give
    // three events.
    test::await(Scene::activateById(second.id()));
    EXPECT_EQ(test::await(Scene::activeSceneId()), second.id());
    test::await(Scene::activateById(first.id()));
    // Events arrive asynchronously, so the test waits for three and then compares the whole list,
    // which would also catch a surplus fourth.
    test::waitUntil([&] { return events.size() >= 3; });
    EXPECT_EQ(events,
              (QList<AppEvent>{AppEvent_SceneChanged(first.id()),
                               AppEvent_SceneChanged(second.id()),
                               AppEvent_SceneChanged(first.id())}))
        << "activating the active scene again changes nothing";

    EXPECT_EQ(test::engineFailureText(Scene::activateById(-7)),
              QStringLiteral("EngineException(no scene has the id -7)"));
    // A refused activation leaves the earlier active scene in place.
    EXPECT_EQ(test::await(Scene::activeSceneId()), first.id());

    // With the active scene gone no scene is active: the answer is absent, not 0.
    test::await(first.delete_());
    EXPECT_EQ(test::await(Scene::activeSceneId()), std::nullopt);
    test::await(second.delete_());
}

TEST_F(SceneOperations, DeleteRemovesOnlyThatScene)
{
    const Scene kept = stored(QStringLiteral("Kept"));
    const Scene gone = stored(QStringLiteral("Gone"));
    test::await(gone.delete_());
    EXPECT_FALSE(listedIds().contains(gone.id()));
    EXPECT_TRUE(listedIds().contains(kept.id()));
    // Read, a second delete and load of a deleted scene all fail with this same text.
    const QString missing = QStringLiteral("EngineException(no scene has the id %1)").arg(gone.id());
    EXPECT_EQ(test::engineFailureText(Scene::read(gone.id())), missing);
    EXPECT_EQ(test::engineFailureText(gone.delete_()), missing);
    EXPECT_EQ(test::engineFailureText(gone.load()), missing);
    test::await(kept.delete_());
}

TEST_F(SceneOperations, DuplicateCopiesEverythingUnderANewIdAndName)
{
    // stored() reserves an id; sampleScene fills a full scene under it, and the write replaces the
    // stored one.
    const Scene original = test::sampleScene(stored().id(), QStringLiteral("Original"));
    test::await(original.write());
    const Scene copy = test::await(original.duplicate(QStringLiteral("Copy")));
    EXPECT_GT(copy.id(), original.id());
    // The copy differs from the original only in its id and name.
    EXPECT_EQ(copy, original.copyWith({.id = copy.id(), .name = QStringLiteral("Copy")}));
    EXPECT_FALSE(listedIds().contains(copy.id())) << "duplicate stores nothing";

    test::await(copy.write());
    test::await(copy.load());
    EXPECT_EQ(test::await(Scene::read(copy.id())), copy);
    EXPECT_EQ(test::await(Scene::read(original.id())), original);
    test::await(copy.delete_());
    test::await(original.delete_());
}

TEST_F(SceneOperations, EditsReturnNewScenesAndStoreNothingUntilWrite)
{
    const Scene scene = stored(QStringLiteral("Edited"));
    // Reads the stored scene and checks that it is still the one first written.
    const auto unchanged = [&scene] { EXPECT_EQ(test::await(Scene::read(scene.id())), scene); };

    const Scene two = test::await(
        test::await(scene.addFixture(QStringLiteral("a"))).addFixture(QStringLiteral("b")));
    ASSERT_EQ(two.fixtures().size(), 2);
    // Fixtures keep the order they were added in.
    EXPECT_EQ(two.fixtures().entries()[0].first, u"a");
    EXPECT_EQ(two.fixtures().entries()[1].first, u"b");
    const FixtureState state = two.fixtures().entries()[0].second;
    EXPECT_FALSE(state.effectMixId().has_value());
    EXPECT_TRUE(two.effectMixes().isEmpty()) << "a new fixture has no mix yet";
    // Adding a fixture that is already there returns an equal scene, while an empty id is refused.
    EXPECT_EQ(test::await(two.addFixture(QStringLiteral("a"))), two) << "already there";
    EXPECT_EQ(test::engineFailureText(two.addFixture(QString())),
              QStringLiteral("EngineException(a fixture needs an id to take part in a scene)"));
    unchanged();

    const EffectMix mix = EffectMix::create();
    // The mix is stored under the fixture's id, and the fixture's effectMixId is set to the mix's
    // id.
    const Scene mixed = test::await(two.updateFixtureEffectMix(QStringLiteral("b"), mix));
    EXPECT_EQ(*mixed.effectMixes().find(QStringLiteral("b")), mix);
    EXPECT_EQ(mixed.fixtures().find(QStringLiteral("b"))->effectMixId(), mix.id());
    const EffectMix renamed = mix.copyWith({.name = QStringLiteral("Renamed")});
    const Scene remixed = test::await(mixed.updateFixtureEffectMix(QStringLiteral("b"), renamed));
    // Updating the same fixture replaces its mix rather than adding a second.
    EXPECT_EQ(remixed.effectMixes().size(), 1);
    EXPECT_EQ(*remixed.effectMixes().find(QStringLiteral("b")), renamed);
    // Edits keep the scene's id, so the error names the original scene.
    EXPECT_EQ(test::engineFailureText(mixed.updateFixtureEffectMix(QStringLiteral("z"), mix)),
              QStringLiteral("EngineException(fixture z is not part of scene %1)").arg(scene.id()));

    // Removing a fixture also drops its mix; removing one that is absent returns an equal scene.
    const Scene removed = test::await(remixed.removeFixture(QStringLiteral("b")));
    EXPECT_FALSE(removed.fixtures().contains(QStringLiteral("b")));
    EXPECT_FALSE(removed.effectMixes().contains(QStringLiteral("b")));
    EXPECT_TRUE(removed.fixtures().contains(QStringLiteral("a")));
    EXPECT_EQ(test::await(removed.removeFixture(QStringLiteral("z"))), removed);

    // Playing and loading edits leave the stored scene as it was.
    test::await(remixed.run());
    test::await(remixed.load());
    unchanged();

    // The write stores the edited scene under the original id.
    test::await(remixed.write());
    EXPECT_EQ(test::await(Scene::read(scene.id())), remixed);
    test::await(remixed.delete_());
}

TEST_F(SceneOperations, MalformedRepliesFailTheirCalls)
{
    // scriptReply makes the named operation return this raw text. Here the listed scene has one
    // item where two are expected.
    test::scriptReply("scene__scene_list", "[0, [[1]]]");
    EXPECT_EQ(test::decodeErrorOf([] { test::await(Scene::list()); }),
              "unexpected arr length: expect 2 but see 1");

    // 0 is a real id and decodes as 0, while null decodes as no active scene.
    test::scriptReply("scene__scene_active_scene_id", "[0, 0]");
    EXPECT_EQ(test::await(Scene::activeSceneId()), qint64(0));
    test::scriptReply("scene__scene_active_scene_id", "[0, null]");
    EXPECT_EQ(test::await(Scene::activeSceneId()), std::nullopt);

    // Fixture x appears twice. The decoded map keeps one entry holding the later item's values, m,
    // 0.5 and false.
    test::scriptReply("scene__scene_read",
                      R"([0, [4, "S", [["x", [null, 1.0, true]], ["x", ["m", 0.5, false]]], [],
                              ["s", "S", []]]])");
    const Scene scene = test::await(Scene::read(4));
    ASSERT_EQ(scene.fixtures().size(), 1);
    EXPECT_EQ(*scene.fixtures().find(QStringLiteral("x")),
              FixtureState(QStringLiteral("m"), 0.5, false));
}

} // namespace
