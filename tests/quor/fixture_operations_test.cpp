/*
 * Tests fixture operations against a live test engine, plus one test on a scripted engine reply. A
 * fixture built by Fixture::create exists only in memory until write stores it. The stored, find
 * and indexOf helpers let each test store fixtures and locate them in the lists that Fixture::all
 * returns. Deleting is checked against scenes and edit mode, and each test deletes what it stored,
 * so tests do not see each other's fixtures. The StripFixture tests check that every edit returns
 * a new strip, leaves its input alone, and packs the mappings end to end.
 */
#include "data/fixture_extra.h"
#include "effect_mix_test_samples.h"
#include "fixture_controls.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "quor/api/strip_fixture.h"
#include "support/await.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Only the id and light count vary. The other constructor arguments are fixed, so two devices
// built here differ in nothing else.
FixtureDevice storedDevice(const QString &id, qint32 lightCount)
{
    return FixtureDevice(id, "Device " + id, "Model", lightCount, 30, 1, FixtureHealth_Ok(), "{}");
}

// The engine's message of the EngineException a call fails with.
QString failureOf(const std::function<void()> &call)
{
    // A call that throws no EngineException yields an empty string, so any check that the text
    // contains something fails for it.
    const auto e = test::engineExceptionOf(call);
    return e ? e->message() : QString();
}

template<class T>
QString failureOf(QFuture<T> future)
{
    // The future is taken by value and moved on, so callers can pass the future returned by an
    // engine call directly.
    return test::engineFailureMessage(std::move(future));
}

class FixtureOperations : public test::EngineTest
{
protected:
    // A new fixture mapping the devices over all their lights, stored.
    static Fixture stored(const QString &name, const QList<FixtureDevice> &devices = {})
    {
        // StripFixture edits return new strips rather than changing the receiver, so each
        // addDevice result must be assigned back.
        StripFixture strip = StripFixture::newFromFixture(Fixture::create(name));
        for (const FixtureDevice &d : devices)
            strip = strip.addDevice(d, 0, quint64(d.lightCount()), false);
        // The write is awaited so the fixture is in the store before the caller reads
        // Fixture::all.
        test::await(strip.write());
        return strip.fixture();
    }

    static const Fixture *find(const QList<Fixture> &fixtures, const QString &id)
    {
        const auto found = std::find_if(fixtures.begin(), fixtures.end(), [&id](const Fixture &f) {
            return f.id() == id;
        });
        // The pointer points into the caller's list and is valid only while that list is alive and
        // unchanged.
        return found == fixtures.end() ? nullptr : &*found;
    }

    static qsizetype indexOf(const QList<Fixture> &fixtures, const QString &id)
    {
        const Fixture *found = find(fixtures, id);
        // Pointer subtraction gives the position in the list. A fixture that is absent gives -1.
        return found ? found - fixtures.data() : -1;
    }
};

TEST_F(FixtureOperations, FixturesReachTheStoreOnlyByWriteAndKeepTheirPlace)
{
    // create gives each call a fresh id, even for the same name, and stores nothing.
    const Fixture created = Fixture::create(QStringLiteral("Bar"));
    EXPECT_FALSE(created.id().isEmpty());
    EXPECT_EQ(created.name(), u"Bar");
    EXPECT_TRUE(created.mappedDevices().isEmpty());
    EXPECT_NE(Fixture::create(QStringLiteral("Bar")).id(), created.id());
    EXPECT_EQ(find(test::await(Fixture::all()), created.id()), nullptr) << "create stores nothing";

    const Fixture first
        = stored(QStringLiteral("First"), {storedDevice("d1", 12), storedDevice("d2", 4)});
    const Fixture second = stored(QStringLiteral("Second"));
    QList<Fixture> all = test::await(Fixture::all());
    ASSERT_NE(find(all, first.id()), nullptr);
    EXPECT_EQ(*find(all, first.id()), first);
    // 16 is the 12 lights of d1 plus the 4 of d2, each mapped in full.
    EXPECT_EQ(first.width(), 16u) << "the strip is as long as its mappings";
    EXPECT_LT(indexOf(all, first.id()), indexOf(all, second.id()));

    // A rename is a write of a changed copy; the fixture keeps its place.
    const Fixture renamed = first.copyWith({.name = QStringLiteral("Renamed")});
    test::await(renamed.write());
    all = test::await(Fixture::all());
    EXPECT_EQ(*find(all, first.id()), renamed);
    EXPECT_LT(indexOf(all, first.id()), indexOf(all, second.id()));
    // allMap is keyed by id and must return the same renamed value as all.
    const auto byId = test::await(FixtureExtra::allMap());
    ASSERT_TRUE(byId.contains(first.id()));
    EXPECT_EQ(*byId.find(first.id()), renamed);

    // A fixture in no scene reports no touched scenes when deleted.
    EXPECT_TRUE(test::await(second.delete_()).isEmpty());
    EXPECT_EQ(find(test::await(Fixture::all()), second.id()), nullptr);
    // A second delete of the same id fails with the engine's message.
    EXPECT_EQ(failureOf(second.delete_()), "no fixture has the id " + second.id());
    // Writing a fixture whose id is empty must fail. Only a non-empty message is checked, not its
    // wording.
    EXPECT_FALSE(failureOf(Fixture("", "No id", 0, 1, {}).write()).isEmpty());
    test::await(first.delete_());
}

TEST_F(FixtureOperations, DeleteTakesTheFixtureOutOfEveryScene)
{
    const Fixture doomed = stored(QStringLiteral("Doomed"));
    const Fixture kept = stored(QStringLiteral("Kept"));
    const EffectColorScheme scheme = test::sampleScheme(QStringLiteral("scheme"));
    // Scenes are values too. Each addFixture result replaces s, and the scene is kept in memory
    // until it is written below.
    const auto scene = [&](const QString &name, const QList<QString> &fixtureIds) {
        Scene s = test::await(Scene::create(name, scheme));
        for (const QString &id : fixtureIds)
            s = test::await(s.addFixture(id));
        return s;
    };
    // The doomed fixture gets an effect mix in this scene only. The test then checks that the mix
    // is removed along with the fixture.
    const Scene both = test::await(
        scene("Both", {kept.id(), doomed.id()})
            .updateFixtureEffectMix(doomed.id(), test::sampleMix(QStringLiteral("mix"))));
    const Scene only = scene("Only", {doomed.id()});
    const Scene other = scene("Other", {kept.id()});
    for (const Scene &s : {both, only, other})
        test::await(s.write());

    // delete returns the scenes it changed, in this order. "Other" never held the fixture, so it
    // is not listed.
    const QList<SceneItem> touched = test::await(doomed.delete_());
    EXPECT_EQ(touched,
              (QList<SceneItem>{SceneItem(both.id(), "Both"), SceneItem(only.id(), "Only")}));

    const Scene bothNow = test::await(Scene::read(both.id()));
    ASSERT_EQ(bothNow.fixtures().size(), 1);
    EXPECT_EQ(bothNow.fixtures().entries().front().first, kept.id());
    EXPECT_TRUE(bothNow.effectMixes().isEmpty()) << "its effect mix goes with it";
    EXPECT_TRUE(test::await(Scene::read(only.id())).fixtures().isEmpty());
    // A scene without the deleted fixture must come back exactly as it was written.
    EXPECT_EQ(test::await(Scene::read(other.id())), other);
    // Deleting the kept fixture also cleans it up. Only "Other" is checked, because "Both" now
    // holds the kept fixture as well.
    EXPECT_TRUE(test::await(kept.delete_()).contains(SceneItem(other.id(), "Other")));
    for (const Scene &s : {both, only, other})
        test::await(s.delete_());
}

TEST_F(FixtureOperations, EnteringEditModeExitsTheOtherFixture)
{
    const auto &controls = test::FixtureControls::get();
    const auto inEditMode = [&controls](const Fixture &f) {
        // The temporary QByteArray lives until the end of the full expression, so the pointer from
        // constData is valid for the call.
        return controls.inEditMode(f.id().toUtf8().constData());
    };
    const Fixture a = stored(QStringLiteral("A"));
    const Fixture b = stored(QStringLiteral("B"));

    test::await(a.enterEditMode());
    EXPECT_TRUE(inEditMode(a));
    test::await(b.enterEditMode());
    EXPECT_FALSE(inEditMode(a)) << "entering one exits the others";
    EXPECT_TRUE(inEditMode(b));
    test::await(a.exitEditMode());
    EXPECT_TRUE(inEditMode(b)) << "exiting a fixture not in edit mode changes nothing";
    test::await(b.exitEditMode());
    EXPECT_FALSE(inEditMode(b));

    test::await(a.enterEditMode());
    test::await(a.delete_());
    EXPECT_FALSE(inEditMode(a)) << "a deleted fixture leaves edit mode";
    test::await(b.delete_());
}

TEST_F(FixtureOperations, AllMapKeepsTheEngineOrderAndTheLaterOfTwoIds)
{
    // The scripted reply is a status and a payload. 0 carries the fixture rows and 1 carries a
    // failure message, as the last case shows.
    test::scriptReply("fixture__fixture_all", "[0, []]");
    EXPECT_TRUE(test::await(FixtureExtra::allMap()).isEmpty());

    // Id "a" appears twice. The later row "A2" wins but keeps the position of the first "a", so
    // "b" stays second.
    test::scriptReply("fixture__fixture_all",
                      R"([0, [["a", "A", 1, 1, []], ["b", "B", 2, 1, []], ["a", "A2", 3, 1, []]]])");
    const auto byId = test::await(FixtureExtra::allMap());
    ASSERT_EQ(byId.size(), 2);
    EXPECT_EQ(byId.entries().at(0).first, u"a");
    EXPECT_EQ(byId.entries().at(0).second, Fixture("a", "A2", 3, 1, {}));
    EXPECT_EQ(byId.entries().at(1).first, u"b");

    test::scriptReply("fixture__fixture_all", R"([1, "store unreadable"])");
    EXPECT_EQ(failureOf(FixtureExtra::allMap()), u"store unreadable");
}

// A strip of three mappings: a over lights 0-9, b over 0-19 and c over 5-14.
StripFixture threeMappings()
{
    // The mappings are placed one after another, so a starts at strip offset 0, b at 10 and c at
    // 30, for a width of 40. The arguments after the device are first light, light count and
    // flipped.
    return StripFixture::newFromFixture(Fixture::create(QStringLiteral("Three")))
        .addDevice(storedDevice("a", 10), 0, 10, false)
        .addDevice(storedDevice("b", 20), 0, 20, false)
        .addDevice(storedDevice("c", 15), 5, 10, false);
}

// One expected mapping. The first three fields give the device light range and its direction;
// stripOffset is where the mapping starts on the strip.
struct Placed
{
    QString deviceId;
    quint64 first;
    quint64 count;
    bool flipped;
    quint64 stripOffset;
};

TEST_F(FixtureOperations, StripEditsReturnTheEditedStripAndLeaveTheirInput)
{
    struct Case
    {
        const char *name;
        std::function<StripFixture(const StripFixture &)> edit;
        QList<Placed> expected;
    };
    // In "start knob", adjustMappingSize(1, 5, 15, 20) sets b to 15 lights from light 5 of its 20.
    // c then moves from 30 to 10 + 15 = 25. "remove middle" likewise pulls c from 30 down to 10.
    const Case cases[] = {
        {"add",
         [](const StripFixture &s) { return s.addDevice(storedDevice("d", 8), 0, 8, false); },
         {{"a", 0, 10, false, 0},
          {"b", 0, 20, false, 10},
          {"c", 5, 10, false, 30},
          {"d", 0, 8, false, 40}}},
        {"add reversed part",
         [](const StripFixture &s) { return s.addDevice(storedDevice("d", 8), 2, 6, true); },
         {{"a", 0, 10, false, 0},
          {"b", 0, 20, false, 10},
          {"c", 5, 10, false, 30},
          {"d", 2, 6, true, 40}}},
        {"remove middle",
         [](const StripFixture &s) { return s.removeDevice(1); },
         {{"a", 0, 10, false, 0}, {"c", 5, 10, false, 10}}},
        {"move first to last",
         [](const StripFixture &s) { return s.reorderDevices(0, 2); },
         {{"b", 0, 20, false, 0}, {"c", 5, 10, false, 20}, {"a", 0, 10, false, 30}}},
        {"move last to first",
         [](const StripFixture &s) { return s.reorderDevices(2, 0); },
         {{"c", 5, 10, false, 0}, {"a", 0, 10, false, 10}, {"b", 0, 20, false, 20}}},
        {"move in place",
         [](const StripFixture &s) { return s.reorderDevices(1, 1); },
         {{"a", 0, 10, false, 0}, {"b", 0, 20, false, 10}, {"c", 5, 10, false, 30}}},
        {"flip",
         [](const StripFixture &s) { return s.setFlipped(2, true); },
         {{"a", 0, 10, false, 0}, {"b", 0, 20, false, 10}, {"c", 5, 10, true, 30}}},
        {"start knob",
         [](const StripFixture &s) { return s.adjustMappingSize(1, 5, 15, 20); },
         {{"a", 0, 10, false, 0}, {"b", 5, 15, false, 10}, {"c", 5, 10, false, 25}}},
        {"end knob to the device's last light",
         [](const StripFixture &s) { return s.adjustMappingSize(2, 5, 10, 15); },
         {{"a", 0, 10, false, 0}, {"b", 0, 20, false, 10}, {"c", 5, 10, false, 30}}},
    };
    const StripFixture base = threeMappings();
    // The copy is compared after each edit to show that the edit left base unchanged.
    const StripFixture copy = base;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case edits the same base, so no case depends on an earlier one.
        const StripFixture edited = c.edit(base);
        EXPECT_EQ(base, copy) << "the input is unchanged";
        EXPECT_EQ(edited.id(), base.id());
        const QList<MappedDevice> mapped = edited.mappedDevices();
        ASSERT_EQ(mapped.size(), c.expected.size());
        quint64 length = 0;
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            SCOPED_TRACE(i);
            const Placed &want = c.expected.at(i);
            EXPECT_EQ(mapped.at(i).deviceId(), want.deviceId);
            EXPECT_EQ(mapped.at(i).deviceRect().x(), want.first);
            EXPECT_EQ(mapped.at(i).deviceRect().width(), want.count);
            EXPECT_EQ(mapped.at(i).flipped(), want.flipped);
            EXPECT_EQ(mapped.at(i).fixtureRect().x(), want.stripOffset);
            length += want.count;
        }
        // The mappings have no gaps between them, so the fixture's width is the sum of the mapped
        // light counts.
        EXPECT_EQ(edited.fixture().width(), length);
    }
}

TEST_F(FixtureOperations, OutOfRangeStripArgumentsFailWithAnEngineException)
{
    constexpr qint64 i64Min = std::numeric_limits<qint64>::min();
    constexpr quint64 u64Max = std::numeric_limits<quint64>::max();
    struct Case
    {
        const char *name;
        std::function<void(const StripFixture &)> edit;
        const char *text;
    };
    // Each case only runs the edit. The expected text is matched as a substring of the engine's
    // message.
    const Case cases[] = {
        {"reorder from -1", [](const StripFixture &s) { s.reorderDevices(-1, 0); }, "old index -1"},
        {"reorder from 3", [](const StripFixture &s) { s.reorderDevices(3, 0); }, "old index 3"},
        {"reorder to 3", [](const StripFixture &s) { s.reorderDevices(0, 3); }, "new index 3"},
        {"flip 3", [](const StripFixture &s) { s.setFlipped(3, true); }, "index 3 is out of range"},
        {"remove lowest", [i64Min](const StripFixture &s) { s.removeDevice(i64Min); }, "index"},
        {"adjust 3", [](const StripFixture &s) { s.adjustMappingSize(3, 0, 1, 10); }, "index 3"},
        {"adjust from -1",
         [](const StripFixture &s) { s.adjustMappingSize(0, -1, 2, 10); },
         "cannot start at -1"},
        {"adjust past the end",
         [](const StripFixture &s) { s.adjustMappingSize(0, 5, 6, 10); },
         "6 lights from light 5 does not fit the device's 10 lights"},
        {"adjust a device of -1 lights",
         [](const StripFixture &s) { s.adjustMappingSize(0, 0, 0, -1); },
         "-1 lights"},
        {"add past the end",
         [](const StripFixture &s) { s.addDevice(storedDevice("d", 8), 4, 5, false); },
         "does not fit"},
        {"add wrapping around",
         [u64Max](const StripFixture &s) { s.addDevice(storedDevice("d", 8), u64Max, 2, false); },
         "does not fit"},
        {"add a device without id",
         [](const StripFixture &s) { s.addDevice(storedDevice("", 8), 0, 8, false); },
         "needs an id"},
        {"remove from an empty strip",
         [](const StripFixture &) {
             // A strip made straight from a fixture with no mappings, so even index 0 is out of
             // range.
             StripFixture(Fixture("e", "Empty", 0, 1, {})).removeDevice(0);
         },
         "the strip has 0 mapped devices"},
    };
    const StripFixture base = threeMappings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // If the edit throws nothing, text is empty and the contains check below fails.
        const QString text = failureOf([&] { c.edit(base); });
        // The full message is printed so that a mismatch shows what the engine actually said.
        EXPECT_TRUE(text.contains(QLatin1StringView(c.text))) << text.toStdString();
    }
}

} // namespace
