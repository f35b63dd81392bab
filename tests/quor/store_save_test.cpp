#include "effect_mix_test_samples.h"
#include "quor/api/effect.h"
#include "quor/api/fixture.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "quor/api/strip_fixture.h"
#include "support/await.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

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

} // namespace
