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

#include <QStringList>

#include <functional>

namespace {

// Stores a scene holding `fixtureId` with a mix whose one layer plays `effect`.
Scene storeSaveScene(const QString &fixtureId, const Effect &effect)
{
    const Scene created
        = test::await(test::await(Scene::create(QStringLiteral("Holder"), test::sampleScheme("s")))
                          .addFixture(fixtureId));
    const Layer layer(QStringLiteral("L"), effect, {}, Blend::add);
    const Scene scene = test::await(created.updateFixtureEffectMix(
        fixtureId, test::sampleMix(test::uniqueId("in-scene"), {layer})));
    test::await(scene.write());
    return scene;
}

// The change under test reports whether it did change more than one part of the state, so that
// one save is not two with one skipped; `cleanup` undoes what other tests would trip on.
struct StoreSaveChange
{
    std::function<bool()> change;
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
    const StoreSaveCase cases[] = {
        {"deleting a fixture named by a scene",
         [] {
             const StripFixture strip
                 = StripFixture::newFromFixture(Fixture::create(QStringLiteral("Doomed")));
             test::await(strip.write());
             const Fixture fixture = strip.fixture();
             storeSaveScene(fixture.id(), test::sampleEffect(test::uniqueId("plain")));
             return StoreSaveChange{[fixture] {
                 return !test::await(fixture.delete_()).isEmpty();
             }};
         }},
        {"updating copies held by a library mix and a scene",
         [] {
             const Effect library = test::sampleEffect(test::uniqueId("library"));
             const Effect copy = test::await(library.embed());
             const Layer layer(QStringLiteral("L"), copy, {}, Blend::add);
             test::await(test::sampleMix(test::uniqueId("holder"), {layer}).write());
             storeSaveScene(QStringLiteral("strip"), copy);
             const Effect changed = library.copyWith({.name = QStringLiteral("Changed")});
             return StoreSaveChange{[changed] {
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
             test::await(deleted.delete_());
             return StoreSaveChange{[stale, fresh] {
                                        test::await(fresh.add());
                                        const QList<MidiBinding> listed
                                            = test::await(MidiBinding::list());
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
        const qint64 before = saves();
        EXPECT_TRUE(prepared.change()) << "the change does more than one thing";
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
    const MidiBinding toNoScene(MidiEvent(port, 0, 2), MidiAction_ActivateScene(-1));
    EXPECT_EQ(test::engineFailureMessage(toNoScene.add()),
              QStringLiteral("no scene has the id -1"));
    EXPECT_EQ(test::EngineControls::get().storeSaveCount(), before);
    // Listing drops the stale binding for good.
    EXPECT_FALSE(test::await(MidiBinding::list()).contains(stale));
}

// A change the engine cannot save, and what it would change, read back as text.
struct StoreRefusedChange
{
    // The engine's message of the change's failure.
    std::function<QString()> fail;
    std::function<QString()> read;
};

class StoreRefusal : public test::OwnStoreFolder
{};

TEST_F(StoreRefusal, AChangeThatCannotBeSavedLeavesTheStateAsItWasAndTheEngineClosesCleanly)
{
    const struct
    {
        const char *name;
        // Stores what the change needs while saves still work.
        std::function<StoreRefusedChange()> prepare;
    } cases[] = {
        {"a setting",
         [] {
             test::await(UIConfig(900.0, 700.0).write());
             return StoreRefusedChange{
                 [] { return test::engineFailureMessage(UIConfig(640.0, 480.0).write()); },
                 [] {
                     return test::await(UIConfig::read()).toString();
                 }};
         }},
        {"a new library effect",
         [] {
             test::await(test::sampleEffect(test::uniqueId("kept")).write());
             return StoreRefusedChange{[] {
                                           return test::engineFailureMessage(
                                               test::sampleEffect(test::uniqueId("ghost")).write());
                                       },
                                       [] {
                                           QStringList listed;
                                           for (const EffectItem &item :
                                                test::await(Effect::list()))
                                               listed.append(item.toString());
                                           return listed.join(u'\n');
                                       }};
         }},
        {"deleting a fixture named by the playing scene, which changes two sections",
         [] {
             const StripFixture strip
                 = StripFixture::newFromFixture(Fixture::create(QStringLiteral("Kept")));
             test::await(strip.write());
             const Fixture fixture = strip.fixture();
             const Scene scene
                 = storeSaveScene(fixture.id(), test::sampleEffect(test::uniqueId("plain")));
             test::await(Scene::activateById(scene.id()));
             return StoreRefusedChange{
                 [fixture] { return test::engineFailureMessage(fixture.delete_()); },
                 [id = scene.id()] {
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
             return StoreRefusedChange{
                 [id = other.id()] { return test::engineFailureMessage(Scene::activateById(id)); },
                 [] {
                     return QString::number(test::await(Scene::activeSceneId()).value_or(-1));
                 }};
         }},
        {"updating copies held by the playing scene",
         [] {
             const Effect library = test::sampleEffect(test::uniqueId("library"));
             const Scene scene
                 = storeSaveScene(QStringLiteral("strip"), test::await(library.embed()));
             test::await(Scene::activateById(scene.id()));
             const Effect changed = library.copyWith({.name = QStringLiteral("Changed")});
             return StoreRefusedChange{[changed] {
                                           return test::engineFailureMessage(
                                               changed.updateEmbeddedInstances());
                                       },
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
             test::await(edited.load());
             return StoreRefusedChange{
                 [edited] { return test::engineFailureMessage(edited.write()); },
                 [id = scene.id()] {
                     return test::await(Scene::read(id)).toString();
                 }};
         }},
    };
    // What the lights play and the scenes loaded to be played.
    const auto playback = [] {
        return QString::fromUtf8(test::EngineControls::get().scenePlayback());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(std::nullopt);
        const StoreRefusedChange change = c.prepare();
        const QString before = change.read();
        const QString played = playback();
        blockSaves();
        const QString failure = change.fail();
        EXPECT_TRUE(failure.contains(QStringLiteral("engine state could not be saved")))
            << failure.toStdString();
        EXPECT_EQ(change.read().toStdString(), before.toStdString());
        EXPECT_EQ(playback().toStdString(), played.toStdString());
        // Nothing refused is saved later, so closing has nothing left to save.
        EXPECT_NO_THROW(test::await(shutdownEngine()));
        unblockSaves();
        restart();
        EXPECT_EQ(change.read().toStdString(), before.toStdString());
    }
}

} // namespace
