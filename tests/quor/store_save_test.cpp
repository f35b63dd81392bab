/*
 * Tests how the engine saves its store, counting saves through test::EngineControls. A change that
 * touches more than one stored section must cost exactly one save, and a change that fails part
 * way must cost none. A save the test blocks must leave state and playback as they were, both at
 * once and after a restart. A change of what plays must reach the lights as an engine restarted on
 * the saved store plays it. Each case is data: its prepare step stores what the change needs and
 * returns closures, which the test loop calls in a fixed order around the measurement.
 */
#include "effect_mix_test_samples.h"
#include "own_store_folder.h"
#include "quor/api/effect.h"
#include "quor/api/fixture.h"
#include "quor/api/initialize.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "quor/api/strip_fixture.h"
#include "quor/api/ui.h"
#include "support/await.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Stores a scene holding `fixtureId` with a mix whose one layer plays `effect`.
Scene storeSaveScene(const QString &fixtureId, const Effect &effect)
{
    // Both calls are asynchronous: the created scene is awaited first so that addFixture can be
    // called on it, and the awaited result is the scene holding the fixture.
    const Scene created
        = test::await(test::await(Scene::create(QStringLiteral("Holder"), test::sampleScheme("s")))
                          .addFixture(fixtureId));
    const Layer layer(QStringLiteral("L"), effect, {}, Blend::add);
    const Scene scene = test::await(created.updateFixtureEffectMix(
        fixtureId, test::sampleMix(test::uniqueId("in-scene"), {layer})));
    // Only the scene returned by updateFixtureEffectMix holds the mix, so that is the one written
    // and returned.
    test::await(scene.write());
    return scene;
}

// The change under test reports whether it did change more than one part of the state, so that
// one save is not two with one skipped; `cleanup` undoes what other tests would trip on.
struct StoreSaveChange
{
    // Returning false fails the case, because then the change did only one thing and a single save
    // would prove nothing about saving sections together.
    std::function<bool()> change;
    // Defaults to doing nothing, for changes that leave nothing behind to undo.
    std::function<void()> cleanup = [] {
    };
};

// `prepare` stores what the change needs.
struct StoreSaveCase
{
    const char *name;
    std::function<StoreSaveChange()> prepare;
};

class StoreSave : public test::EngineTest
{};

TEST_F(StoreSave, AChangeThatSpansSectionsIsSavedOnce)
{
    // Each case prepares state whose change must update at least two stored sections at once.
    const StoreSaveCase cases[] = {
        {"deleting a fixture named by a scene",
         [] {
             const StripFixture strip
                 = StripFixture::newFromFixture(Fixture::create(QStringLiteral("Doomed")));
             test::await(strip.write());
             const Fixture fixture = strip.fixture();
             // The scene names the fixture, so deleting the fixture must also change the scene.
             storeSaveScene(fixture.id(), test::sampleEffect(test::uniqueId("plain")));
             return StoreSaveChange{[fixture] {
                 // A non-empty result is what the case counts as the delete having reached past
                 // the fixture itself.
                 return !test::await(fixture.delete_()).isEmpty();
             }};
         }},
        {"updating copies held by a library mix and a scene",
         [] {
             const Effect library = test::sampleEffect(test::uniqueId("library"));
             // The embedded copy, not the library effect, is what both the mix and the scene hold,
             // so the later update has two holders to change.
             const Effect copy = test::await(library.embed());
             const Layer layer(QStringLiteral("L"), copy, {}, Blend::add);
             test::await(test::sampleMix(test::uniqueId("holder"), {layer}).write());
             storeSaveScene(QStringLiteral("strip"), copy);
             const Effect changed = library.copyWith({.name = QStringLiteral("Changed")});
             return StoreSaveChange{[changed] {
                 // The pair must be (1, 1): one library mix and one scene updated, two sections
                 // changed by one call.
                 return test::await(changed.updateEmbeddedInstances())
                     == std::make_pair(qint64(1), qint64(1));
             }};
         }},
        {"binding a note while a binding names a deleted scene",
         [] {
             const MidiPortId port(QStringLiteral("Store Save Port"),
                                   MidiPortUniqueId_String(QStringLiteral("store-save")));
             const Scene deleted
                 = test::await(Scene::create(QStringLiteral("Gone"), test::sampleScheme("s")));
             test::await(deleted.write());
             const Scene kept = storeSaveScene(QStringLiteral("strip"),
                                               test::sampleEffect(test::uniqueId("plain")));
             const MidiBinding stale(MidiEvent(port, 0, 1), MidiAction_ActivateScene(deleted.id()));
             const MidiBinding fresh(MidiEvent(port, 0, 2), MidiAction_ActivateScene(kept.id()));
             test::await(stale.add());
             // The scene is deleted only after the stale binding was added, which leaves a binding
             // naming a scene that no longer exists.
             test::await(deleted.delete_());
             return StoreSaveChange{[stale, fresh] {
                                        test::await(fresh.add());
                                        const QList<MidiBinding> listed
                                            = test::await(MidiBinding::list());
                                        // Adding fresh must also have dropped stale, which is the
                                        // second part of the change.
                                        return listed.contains(fresh) && !listed.contains(stale);
                                    },
                                    [fresh] {
                                        test::await(fresh.remove());
                                    }};
         }},
    };
    const auto saves = [] {
        return test::EngineControls::get().storeSaveCount();
    };
    for (const StoreSaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        const StoreSaveChange prepared = c.prepare();
        // Measured after prepare, so the saves made while storing the setup do not count.
        const qint64 before = saves();
        EXPECT_TRUE(prepared.change()) << "the change does more than one thing";
        // Exactly one: zero would mean the change was not saved, two that its sections were saved
        // separately.
        EXPECT_EQ(saves() - before, 1);
        prepared.cleanup();
    }
}

// Adding a binding first drops those of deleted scenes; when the add then fails, the store keeps
// what it held.
TEST_F(StoreSave, AChangeThatFailsPartWaySavesNothing)
{
    const MidiPortId port(QStringLiteral("Store Fail Port"),
                          MidiPortUniqueId_String(QStringLiteral("store-fail")));
    const Scene deleted
        = test::await(Scene::create(QStringLiteral("Gone"), test::sampleScheme("s")));
    test::await(deleted.write());
    const MidiBinding stale(MidiEvent(port, 0, 1), MidiAction_ActivateScene(deleted.id()));
    test::await(stale.add());
    test::await(deleted.delete_());

    const qint64 before = test::EngineControls::get().storeSaveCount();
    // No scene has the id -1, so this add fails after the stale binding has already been dropped
    // in memory.
    const MidiBinding toNoScene(MidiEvent(port, 0, 2), MidiAction_ActivateScene(-1));
    EXPECT_EQ(test::engineFailureMessage(toNoScene.add()),
              QStringLiteral("no scene has the id -1"));
    // An unchanged count shows that the partial drop was not written on its own.
    EXPECT_EQ(test::EngineControls::get().storeSaveCount(), before);
    // Listing drops the stale binding for good.
    EXPECT_FALSE(test::await(MidiBinding::list()).contains(stale));
}

// A change of the engine's state, and what it changes, read back as text.
struct StoredChange
{
    // Returns a future so the test can either await it or hand it to engineFailureMessage when it
    // is expected to fail.
    std::function<QFuture<void>()> change;
    // Renders the affected state as text so that before and after compare with one equality.
    std::function<QString()> read;
};

struct StoredChangeCase
{
    const char *name;
    // Stores what the change needs.
    std::function<StoredChange()> prepare;
};

// Changes of what the lights play.
std::vector<StoredChangeCase> playbackChanges()
{
    return {
        {"deleting a fixture named by the playing scene, which changes two sections",
         [] {
             const StripFixture strip
                 = StripFixture::newFromFixture(Fixture::create(QStringLiteral("Kept")));
             test::await(strip.write());
             const Fixture fixture = strip.fixture();
             const Scene scene
                 = storeSaveScene(fixture.id(), test::sampleEffect(test::uniqueId("plain")));
             // Activating makes this scene the one playing, so changing its fixtures changes what
             // the lights play.
             test::await(Scene::activateById(scene.id()));
             // Wrapped as QFuture<void> so that every case's change has the same type, whatever
             // the call returns.
             return StoredChange{[fixture] { return QFuture<void>(fixture.delete_()); },
                                 [id = scene.id()] {
                                     // Both sections the delete touches are read: every fixture,
                                     // then the scene by its id.
                                     QStringList stored;
                                     for (const Fixture &each : test::await(Fixture::all()))
                                         stored.append(each.toString());
                                     stored.append(test::await(Scene::read(id)).toString());
                                     return stored.join(u'\n');
                                 }};
         }},
        {"activating another scene",
         [] {
             const Scene playing = storeSaveScene(QStringLiteral("strip"),
                                                  test::sampleEffect(test::uniqueId("playing")));
             const Scene other = storeSaveScene(QStringLiteral("strip"),
                                                test::sampleEffect(test::uniqueId("other")));
             test::await(Scene::activateById(playing.id()));
             return StoredChange{[id = other.id()] { return Scene::activateById(id); },
                                 [] {
                                     // -1 stands for no active scene, so a change from none to
                                     // some also shows in the text.
                                     return QString::number(
                                         test::await(Scene::activeSceneId()).value_or(-1));
                                 }};
         }},
        {"updating copies held by the playing scene",
         [] {
             const Effect library = test::sampleEffect(test::uniqueId("library"));
             const Scene scene
                 = storeSaveScene(QStringLiteral("strip"), test::await(library.embed()));
             test::await(Scene::activateById(scene.id()));
             const Effect changed = library.copyWith({.name = QStringLiteral("Changed")});
             return StoredChange{
                 [changed] { return QFuture<void>(changed.updateEmbeddedInstances()); },
                 [id = scene.id()] {
                     return test::await(Scene::read(id)).toString();
                 }};
         }},
        {"writing the playing scene's loaded edit",
         [] {
             const Scene scene = storeSaveScene(QStringLiteral("strip"),
                                                test::sampleEffect(test::uniqueId("plain")));
             test::await(Scene::activateById(scene.id()));
             const Scene edited = scene.copyWith({.name = QStringLiteral("Edited")});
             // Loading first means the write changes a scene that is both loaded and playing.
             test::await(edited.load());
             return StoredChange{[edited] { return edited.write(); },
                                 [id = scene.id()] {
                                     return test::await(Scene::read(id)).toString();
                                 }};
         }},
    };
}

// What the lights play and the scenes loaded to be played.
QString playback()
{
    // The engine's text dump of playback, compared as a whole before and after each change.
    return QString::fromUtf8(test::EngineControls::get().scenePlayback());
}

class StoreRefusal : public test::OwnStoreFolder
{};

TEST_F(StoreRefusal, AChangeThatCannotBeSavedLeavesTheStateAsItWasAndTheEngineClosesCleanly)
{
    std::vector<StoredChangeCase> cases = {
        {"a setting",
         [] {
             test::await(UIConfig(900.0, 700.0).write());
             return StoredChange{[] { return UIConfig(640.0, 480.0).write(); },
                                 [] {
                                     return test::await(UIConfig::read()).toString();
                                 }};
         }},
        {"a new library effect",
         [] {
             test::await(test::sampleEffect(test::uniqueId("kept")).write());
             return StoredChange{[] { return test::sampleEffect(test::uniqueId("ghost")).write(); },
                                 [] {
                                     QStringList listed;
                                     for (const EffectItem &item : test::await(Effect::list()))
                                         listed.append(item.toString());
                                     return listed.join(u'\n');
                                 }};
         }},
    };
    // The playback cases run here too, after the two cases that touch no playing scene.
    std::ranges::move(playbackChanges(), std::back_inserter(cases));
    for (const StoredChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts an engine with no state file, so state left by the previous case
        // cannot mask a refusal.
        startWith(std::nullopt);
        const StoredChange change = c.prepare();
        // Both snapshots are taken after prepare and before saves are blocked, so they describe
        // what the store holds.
        const QString before = change.read();
        const QString played = playback();
        // From here on the store refuses every save, so the change has to fail.
        blockSaves();
        const QString failure = test::engineFailureMessage(change.change());
        EXPECT_TRUE(failure.contains(QStringLiteral("engine state could not be saved")))
            << failure.toStdString();
        // The in-memory state must be rolled back as well, not only left unsaved.
        EXPECT_EQ(change.read().toStdString(), before.toStdString());
        EXPECT_EQ(playback().toStdString(), played.toStdString());
        // Nothing refused is saved later, so closing has nothing left to save.
        EXPECT_NO_THROW(test::await(shutdownEngine()));
        unblockSaves();
        // Restarting reads the store anew; it must still hold the state from before the refused
        // change.
        restart();
        EXPECT_EQ(change.read().toStdString(), before.toStdString());
    }
}

class StoreSaved : public test::OwnStoreFolder
{};

// The lights then play what an engine started on the saved store plays.
TEST_F(StoreSaved, AChangeOfWhatPlaysReachesTheLightsExactlyAsSaved)
{
    for (const StoredChangeCase &c : playbackChanges()) {
        SCOPED_TRACE(c.name);
        startWith(std::nullopt);
        const StoredChange change = c.prepare();
        const QString played = playback();
        const qint64 saves = test::EngineControls::get().storeSaveCount();
        test::await(change.change());
        // As with the multi-section cases above, each of these changes must be saved in one go.
        EXPECT_EQ(test::EngineControls::get().storeSaveCount() - saves, 1);
        const QString changed = playback();
        // Rules out a case whose change leaves playback alone, which would make the final
        // comparison pass trivially.
        EXPECT_NE(changed.toStdString(), played.toStdString());
        restart();
        // The restarted engine plays only what the store holds, so equal playback shows the lights
        // got exactly what was saved.
        EXPECT_EQ(changed.toStdString(), playback().toStdString());
    }
}

} // namespace
