/*
 * Tests effect mixes against the engine: creation, round trips of every field through both
 * duplicate and the store, replacement that keeps one list entry and its first timestamp, deletion
 * errors, and the JSON text of mixes and list entries. It also checks that updating a library
 * effect rewrites its embedded copies in stored mixes and in scenes. The file tests, run in a
 * fresh folder through EffectMixFiles, cover writing and reading mix files. They also check that
 * malformed or foreign files fail with path-qualified messages and leave the stored list
 * unchanged. Sample mixes, layers and transforms come from effect_mix_test_samples.h.
 */
#include "effect_mix_test_samples.h"
#include "support/await.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"
#include "support/file_folder.h"
#include "support/ids.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

class EffectMixOperations : public test::EngineTest
{
protected:
    // Collects every listed entry with the id rather than the first one, so the tests can tell
    // that a replacement left exactly one entry instead of adding a second.
    static QList<EffectMixItem> entriesWithId(const QString &id)
    {
        QList<EffectMixItem> entries;
        for (const EffectMixItem &item : test::await(EffectMix::list())) {
            if (item.id() == id)
                entries.append(item);
        }
        return entries;
    }

    // Ids of all stored mixes, in list order, for membership and before/after comparisons.
    static QStringList listedIds() { return test::idsOf(test::await(EffectMix::list())); }
};

TEST_F(EffectMixOperations, CreateGivesFreshEmptyMixesAndStoresNothing)
{
    const EffectMix first = EffectMix::create();
    const EffectMix second = EffectMix::create();
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first.id().isEmpty());
    EXPECT_TRUE(first.layers().isEmpty());
    EXPECT_FALSE(first.sceneId().has_value());
    EXPECT_FALSE(first.fixtureId().has_value());
    // create only builds a value; nothing appears in the store until write.
    EXPECT_FALSE(listedIds().contains(first.id()));

    // Layer::create is asynchronous. Its default layer is named "Layer", with no effect, no
    // transforms and normal blending.
    const Layer layer = test::await(Layer::create());
    EXPECT_EQ(layer, Layer(QStringLiteral("Layer"), std::nullopt, {}, Blend::normal));
}

TEST_F(EffectMixOperations, EveryValueRoundTripsThroughTheEngine)
{
    // The extreme scene ids check that 64-bit values pass through the engine without narrowing.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Scene id 0 with an empty fixture id is present but falsy, so it must stay distinct from an
    // absent value. The other cases cover an empty layer list, a non-ASCII name, and a single
    // layer taken from the sample layers.
    const EffectMix cases[] = {
        test::sampleMix(test::uniqueId("every")),
        test::sampleMix(test::uniqueId("empty"), {}),
        test::sampleMix(test::uniqueId("scene-zero"))
            .copyWith({.sceneId = qint64(0), .fixtureId = QString()}),
        test::sampleMix(test::uniqueId("lowest"), {})
            .copyWith({.name = QStringLiteral("Ünïcödé ✨"),
                       .sceneId = lowest,
                       .fixtureId = QStringLiteral("strip")}),
        test::sampleMix(test::uniqueId("highest"), test::everyLayer().mid(1, 1))
            .copyWith({.sceneId = highest}),
    };
    for (const EffectMix &mix : cases) {
        SCOPED_TRACE(mix.id().toStdString());
        // Through the codec alone, then through the store as well.
        const EffectMix copy = mix.duplicate();
        EXPECT_NE(copy.id(), mix.id());
        // Putting the original id back must give an equal mix, so duplicate changes nothing but
        // the id.
        EXPECT_EQ(copy.copyWith({.id = mix.id()}), mix);

        test::await(mix.write());
        EXPECT_EQ(test::await(EffectMix::read(mix.id())), mix);
        // Asserting the size first keeps front() from running on an empty list.
        ASSERT_EQ(entriesWithId(mix.id()).size(), 1);
        EXPECT_EQ(entriesWithId(mix.id()).front().name(), mix.name());
    }
}

TEST_F(EffectMixOperations, WriteReplacesAndDeleteRemoves)
{
    const EffectMix mix = test::sampleMix(test::uniqueId("replace"), {});
    test::await(mix.write());
    // value(0, …) gives an empty placeholder instead of reading past the end if the entry is
    // missing; the ASSERT later in the test catches the missing case.
    const EffectMixItem written = entriesWithId(mix.id()).value(0, EffectMixItem({}, {}, {}, {}));
    EXPECT_LE(written.firstTimestamp(), written.secondTimestamp());

    const EffectMix renamed = mix.copyWith(
        {.name = QStringLiteral("Renamed"), .layers = test::everyLayer()});
    test::await(renamed.write());
    EXPECT_EQ(test::await(EffectMix::read(mix.id())), renamed);
    const QList<EffectMixItem> entries = entriesWithId(mix.id());
    ASSERT_EQ(entries.size(), 1) << "one entry, with the new name";
    EXPECT_EQ(entries.front().name(), u"Renamed");
    // A replacement keeps the entry's firstTimestamp and may only move secondTimestamp forward.
    EXPECT_EQ(entries.front().firstTimestamp(), written.firstTimestamp());
    EXPECT_GE(entries.front().secondTimestamp(), written.secondTimestamp());

    test::await(EffectMix::deleteById(mix.id()));
    EXPECT_TRUE(entriesWithId(mix.id()).isEmpty());
    // Both a read and a second delete of a removed id fail with this same text.
    const QString missing = QStringLiteral("EngineException(no effect mix has the id %1)")
                                .arg(mix.id());
    EXPECT_EQ(test::engineFailureText(EffectMix::read(mix.id())), missing);
    EXPECT_EQ(test::engineFailureText(EffectMix::deleteById(mix.id())), missing);
    // A mix with an empty id is refused on write.
    EXPECT_EQ(test::engineFailureText(test::sampleMix(QString()).write()),
              QStringLiteral("EngineException(an effect mix needs an id to be stored)"));
}

TEST_F(EffectMixOperations, JsonTextsOfMixesAndEntries)
{
    const EffectMix mix = test::sampleMix(test::uniqueId("json"), test::everyLayer().mid(0, 1))
                              .copyWith({.sceneId = qint64(7)});
    // toJson is asynchronous and yields text; parsing it as an object lets the test check single
    // fields without depending on key order or spacing.
    const QJsonObject json = QJsonDocument::fromJson(test::await(mix.toJson()).toUtf8()).object();
    EXPECT_EQ(json.value(u"id").toString(), mix.id());
    EXPECT_EQ(json.value(u"sceneId").toInteger(), 7);
    EXPECT_EQ(json.value(u"layers").toArray().size(), 1);

    // The first timestamp carries a final microsecond, and the second lies before the epoch, to
    // check that the JSON keeps microsecond precision and negative times.
    const EffectMixItem item("m",
                             "Mix",
                             quor::UtcTime(std::chrono::microseconds(1'700'000'000'000'001)),
                             quor::UtcTime(std::chrono::microseconds(-5)));
    const QJsonObject itemJson = QJsonDocument::fromJson(test::await(item.toJson()).toUtf8())
                                     .object();
    EXPECT_EQ(itemJson.value(u"name").toString(), u"Mix");
    EXPECT_EQ(itemJson.value(u"firstTimestamp").toInteger(), 1'700'000'000'000'001);
    EXPECT_EQ(itemJson.value(u"secondTimestamp").toInteger(), -5);
}

TEST_F(EffectMixOperations, UpdateEmbeddedInstancesReachesLibraryMixesAndScenes)
{
    // The library effect is never written; embed and updateEmbeddedInstances work from its id.
    const Effect library = test::sampleEffect(test::uniqueId("library"),
                                              {EffectParameter_Float("speed", 0.5, 0, 1)});
    Effect copy = test::await(library.embed());
    // The embedded copy's speed value is changed to 0.25, so the test can check that an update
    // keeps the copy's own value.
    copy = copy.copyWith(
        {.parameters = QList<EffectParameter>{EffectParameter_Float("speed", 0.25, 0, 1)}});
    // This copy comes from a different library effect, so the update must leave it alone.
    const Effect other = test::await(test::sampleEffect(test::uniqueId("other")).embed());
    const auto layerWith = [](const std::optional<Effect> &effect) {
        return Layer(QStringLiteral("L"), effect, {}, Blend::add);
    };
    // Three layers: one holding the copy, one holding the unrelated copy, and one with no effect.
    const EffectMix mix = test::sampleMix(test::uniqueId("holder"),
                                          {layerWith(copy), layerWith(other), layerWith({})});
    test::await(mix.write());
    const Scene scene = test::await(
        test::await(Scene::create(QStringLiteral("Holder"), test::sampleScheme("s")))
            .addFixture(QStringLiteral("strip")));
    // The scene's fixture holds a second mix with two layers that both hold the copy, so embedded
    // copies are reached inside scenes as well as in stored mixes.
    const Scene holder = test::await(
        scene.updateFixtureEffectMix(QStringLiteral("strip"),
                                     test::sampleMix(test::uniqueId("in-scene"),
                                                     {layerWith(copy), layerWith(copy)})));
    test::await(holder.write());

    const Effect changed = library.copyWith(
        {.name = QStringLiteral("Changed"),
         .source = QStringLiteral("function render() { return [0, 0, 0]; }"),
         .parameters = QList<EffectParameter>{EffectParameter_Float("speed", 0.5, 0, 2),
                                              EffectParameter_Boolean("on", true)}});
    // For this arrangement, one stored mix holding one copy and one scene whose mix holds two
    // copies, the engine answers with the pair (1, 2).
    EXPECT_EQ(test::await(changed.updateEmbeddedInstances()), std::make_pair(qint64(1), qint64(2)));

    // The copy keeps its id, its library link and its parameter value; all else is the library's.
    const Effect expected = copy.copyWith(
        {.name = changed.name(),
         .source = changed.source(),
         .parameters = QList<EffectParameter>{EffectParameter_Float("speed", 0.25, 0, 2),
                                              EffectParameter_Boolean("on", true)}});
    const EffectMix updated = test::await(EffectMix::read(mix.id()));
    EXPECT_EQ(updated.layers()[0].effect(), expected);
    // The layer whose copy came from another library effect is unchanged.
    EXPECT_EQ(updated.layers()[1].effect(), other);
    EXPECT_FALSE(updated.layers()[2].effect().has_value());
    const Scene updatedScene = test::await(Scene::read(holder.id()));
    // find() is dereferenced directly, so the test assumes the updated scene still holds the
    // "strip" fixture's mix.
    for (const Layer &layer : updatedScene.effectMixes().find(QStringLiteral("strip"))->layers())
        EXPECT_EQ(layer.effect(), expected);

    // Removes the scene this test stored; the library mix written above is left in place.
    test::await(holder.delete_());
}

// Reads and writes files in a fresh folder.
class EffectMixFiles : public EffectMixOperations, protected test::FileFolder
{};

TEST_F(EffectMixFiles, AMixSurvivesAFileRoundTripAndIsNotStored)
{
    // The extreme scene id and a fixture id check that the file format carries the optional fields
    // exactly.
    const EffectMix mix = test::sampleMix(test::uniqueId("file"))
                              .copyWith({.sceneId = std::numeric_limits<qint64>::min(),
                                         .fixtureId = QStringLiteral("strip")});
    // The path is taken as chosen: no extension is added.
    test::await(mix.writeToFile(path("club night")));
    EXPECT_TRUE(QFile::exists(path("club night")));
    EXPECT_EQ(test::await(EffectMix::readFromFile(path("club night"))), mix);
    // Writing to a file does not add the mix to the store.
    EXPECT_FALSE(listedIds().contains(mix.id()));

    const EffectMix changed = mix.copyWith({.layers = QList<Layer>()});
    // Writing over an existing file replaces it; here the layers are emptied.
    test::await(changed.writeToFile(path("club night")));
    EXPECT_EQ(test::await(EffectMix::readFromFile(path("club night"))), changed);
}

TEST_F(EffectMixFiles, MalformedAndForeignFilesFailAndStoreNothing)
{
    const QString id = test::uniqueId("valid");
    // The mix JSON is re-serialised compactly so that the substrings replaced below, such as
    // "blend":"dodge" with no space after the colon, match exactly.
    const QByteArray validMix = QJsonDocument::fromJson(
                                    test::await(test::sampleMix(id).toJson()).toUtf8())
                                    .toJson(QJsonDocument::Compact);
    // Wraps a mix object in the file envelope with format "kvmix" and a version, which defaults to
    // 1.
    const auto file = [](const QByteArray &mixJson, const QByteArray &version = "1") {
        return "{\"format\": \"kvmix\", \"version\": " + version + ", \"mix\": " + mixJson + "}";
    };
    // Fails the test if the searched text is absent, so a change to the sample cannot quietly turn
    // a bad case into a valid file. The lambda returns the edited copy.
    const auto replaced = [&validMix](const char *from, const char *to) {
        QByteArray changed = validMix;
        EXPECT_TRUE(changed.contains(from)) << from;
        return changed.replace(from, to);
    };

    // Each case gives a file name, its contents and the expected message. The name is prefixed to
    // the message with the .kvmix extension, and errors inside the mix name their field by its
    // JSON path, such as mix.layers[3].blend.
    const test::UnreadableFile files[] = {
        {"empty", "", "empty.kvmix: is not an effect mix file (illegal value at offset 0)"},
        {"effect file",
         R"({"format": "kveffect", "version": 1, "effect": {}})",
         "effect file.kvmix: is not an effect mix file (its format is \"kveffect\")"},
        {"newer",
         file(validMix, "2"),
         "newer.kvmix: was written by a newer version (effect mix file version 2)"},
        {"no mix", R"({"format": "kvmix", "version": 1})", "no mix.kvmix: mix is not an object"},
        {"bad blend",
         file(replaced("\"blend\":\"dodge\"", "\"blend\":\"multiply\"")),
         "bad blend.kvmix: mix.layers[3].blend is not a blend mode"},
        {"bad option",
         file(replaced("\"option\":\"average2\"", "\"option\":\"average9\"")),
         "bad option.kvmix: mix.layers[0].transforms[4].binding.option is not an averaging "
         "option"},
        {"bad interpolation",
         file(replaced("\"type\":\"catmullRom\"", "\"type\":\"spline\"")),
         "bad interpolation.kvmix: mix.layers[0].transforms[1].curve[3].interpolation.type is "
         "not an interpolation"},
        {"bad target",
         file(replaced("\"target\":\"hue\"", "\"target\":\"volume\"")),
         "bad target.kvmix: mix.layers[0].transforms[3].target is not a target"},
        {"bad parameters",
         file(replaced("\"frequencyA\":0.3", "\"frequencyA\":\"low\"")),
         "bad parameters.kvmix: mix.layers[0].transforms[3].curveParameters.frequencyA is not a "
         "number"},
        {"bad effect",
         file(replaced("\"runtime\":\"javascript\"", "\"runtime\":\"lua\"")),
         "bad effect.kvmix: mix.layers[0].effect.runtime is not an effect runtime"},
        {"fractional scene",
         file(replaced("\"name\":\"Mix ", "\"sceneId\":1.5,\"name\":\"Mix ")),
         "fractional scene.kvmix: mix.sceneId is not a whole number"},
    };
    // Taken before the failed reads, so the check at the end shows that none of them stored a mix.
    const QStringList before = listedIds();
    // The callable reads one path; expectUnreadable pairs the .kvmix extension with the case
    // names.
    test::expectUnreadable(*this, QStringLiteral(".kvmix"), files, [](const QString &path) {
        return EffectMix::readFromFile(path);
    });
    // Only the start of the message is fixed, because the rest may come from the system.
    EXPECT_TRUE(test::engineFailureText(EffectMix::readFromFile(path("missing.kvmix")))
                    .startsWith(u"EngineException(missing.kvmix: cannot be opened"));
    // A target folder that does not exist makes the write fail.
    EXPECT_TRUE(test::engineFailureText(test::sampleMix(id).writeToFile(path("no/such/folder/x.kvmix")))
                    .startsWith(u"EngineException(cannot write "));
    EXPECT_EQ(listedIds(), before);

    // The unedited envelope reads back equal to the sample, so each failure above comes from its
    // own edit and not from the envelope.
    writeFile("valid.kvmix", file(validMix));
    EXPECT_EQ(test::await(EffectMix::readFromFile(path("valid.kvmix"))), test::sampleMix(id));
}

} // namespace
