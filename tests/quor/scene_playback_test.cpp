#include "effect_mix_test_samples.h"
#include "own_store_folder.h"
#include "quor/api/app_events.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "simulation_test_support.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

// What the lights play and the scenes loaded to be played, as the engine tells its tests.
QJsonObject playbackJson()
{
    return QJsonDocument::fromJson(test::EngineControls::get().scenePlayback()).object();
}

// The scene the lights play as JSON text, "null" when they play none.
std::string playing()
{
    const QJsonValue scene = playbackJson().value(QStringLiteral("playing"));
    return scene.isObject()
        ? QJsonDocument(scene.toObject()).toJson(QJsonDocument::Compact).toStdString()
        : "null";
}

// A stored scene of three fixtures, two of them with a mix.
Scene storedScene(const QString &name)
{
    const Scene created = test::await(Scene::create(name, test::sampleScheme("s")));
    const Scene scene = test::sampleScene(created.id(), name);
    test::await(scene.write());
    return scene;
}

// The scene as the editor changes it: another mix for one of its fixtures.
Scene liveEdit(const Scene &scene)
{
    return test::await(scene.updateFixtureEffectMix(
        QStringLiteral("strip-b"),
        test::sampleMix(QStringLiteral("live-edit"), test::everyLayer().mid(3, 1))));
}

// The active scene as far as the engine says: its id, "none", or "fails" when it cannot tell.
QString marked()
{
    try {
        const std::optional<qint64> id = test::await(Scene::activeSceneId());
        return id ? QString::number(*id) : QStringLiteral("none");
    } catch (const std::exception &) {
        return QStringLiteral("fails");
    }
}

// The stored document changed by something other than the engine.
QByteArray withScenes(const QByteArray &stored, const std::function<void(QJsonObject &)> &change)
{
    QJsonObject document = QJsonDocument::fromJson(stored).object();
    QJsonObject scenes = document.value(QStringLiteral("scenes")).toObject();
    change(scenes);
    document.insert(QStringLiteral("scenes"), scenes);
    return QJsonDocument(document).toJson();
}

class ScenePlaybackStart : public test::OwnStoreFolder
{
protected:
    void rewriteStore(const std::function<QByteArray(const QByteArray &)> &change)
    {
        QFile file(stateFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray changed = change(file.readAll());
        ASSERT_TRUE(file.resize(0));
        ASSERT_EQ(file.write(changed), changed.size());
    }
};

TEST_F(ScenePlaybackStart, TheStoredActiveScenePlaysAsStoredFromTheEnginesStart)
{
    startWith(std::nullopt);
    const Scene other = storedScene(QStringLiteral("Other"));
    const Scene active = storedScene(QStringLiteral("Active"));
    test::await(Scene::activateById(active.id()));
    const std::string asStored = playing();
    ASSERT_NE(asStored, "null");

    // What the engine that stopped played live, and the content loaded for a scene, are not kept.
    test::await(liveEdit(active).run());
    test::await(other.copyWith({.name = QStringLiteral("Loaded")}).load());
    restart();
    EXPECT_EQ(playing(), asStored);
    EXPECT_TRUE(playbackJson().value(QStringLiteral("loaded")).toArray().isEmpty());
    EXPECT_EQ(marked(), QString::number(active.id()));
}

// A store edited by hand or damaged. An active id that names no scene is cleared once, at the
// start, so that a scene made later under that id is not taken as active before it is activated.
TEST_F(ScenePlaybackStart, WithoutAStoredActiveSceneNothingPlaysAndNothingIsMarked)
{
    const struct
    {
        const char *name;
        std::function<QByteArray(const QByteArray &stored, qint64 active)> change;
        const char *marked;
        // Rewrites of the store while the engine starts.
        qint64 savesAtStart;
    } cases[] = {
        {"the active scene is gone",
         [](const QByteArray &stored, qint64 active) {
             return withScenes(stored, [active](QJsonObject &scenes) {
                 QJsonArray items = scenes.value(QStringLiteral("items")).toArray();
                 for (qsizetype i = items.size() - 1; i >= 0; --i) {
                     if (items.at(i).toObject().value(QStringLiteral("id")).toInteger() == active)
                         items.removeAt(i);
                 }
                 scenes.insert(QStringLiteral("items"), items);
             });
         },
         "none",
         1},
        {"the active id is one not given out yet",
         [](const QByteArray &stored, qint64 active) {
             return withScenes(stored, [active](QJsonObject &scenes) {
                 scenes.insert(QStringLiteral("active"), active + 1);
             });
         },
         "none",
         1},
        // Left out, with the file kept beside the store first.
        {"the active id cannot be read",
         [](const QByteArray &stored, qint64) {
             return withScenes(stored, [](QJsonObject &scenes) {
                 scenes.insert(QStringLiteral("active"), QStringLiteral("the first"));
             });
         },
         "none",
         1},
        {"the store is damaged",
         [](const QByteArray &stored, qint64) { return stored.left(stored.size() / 2); },
         "none",
         0},
    };
    test::EngineControls &controls = test::EngineControls::get();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(std::nullopt);
        storedScene(QStringLiteral("Kept"));
        const Scene active = storedScene(QStringLiteral("Active"));
        test::await(Scene::activateById(active.id()));
        ASSERT_NE(playing(), "null");
        rewriteStore(
            [&c, &active](const QByteArray &stored) { return c.change(stored, active.id()); });
        const auto savesAtStart = [&controls, this] {
            const qint64 before = controls.storeSaveCount();
            restart();
            return controls.storeSaveCount() - before;
        };
        EXPECT_EQ(savesAtStart(), c.savesAtStart);
        EXPECT_EQ(playing(), "null") << "nothing plays";
        EXPECT_EQ(marked(), QString::fromUtf8(c.marked));
        EXPECT_EQ(savesAtStart(), 0) << "nothing is left to clear at the next start";
        if (c.marked != std::string_view("none"))
            continue;

        // A new scene, which may take the id that was named, is active only once activated.
        const Scene created = storedScene(QStringLiteral("New"));
        EXPECT_EQ(marked(), QStringLiteral("none"));
        test::Recorder<AppEvent> events(createAppEventStream());
        test::await(Scene::activateById(created.id()));
        EXPECT_EQ(marked(), QString::number(created.id()));
        EXPECT_EQ(playbackJson()
                      .value(QStringLiteral("playing"))
                      .toObject()
                      .value(QStringLiteral("name")),
                  QStringLiteral("New"));
        const AppEvent announced = AppEvent_SceneChanged(created.id());
        EXPECT_NO_THROW(test::waitUntil([&] { return events.items().contains(announced); }))
            << "activating it announces the change";
    }
}

class ScenePlayback : public test::EngineTest
{
protected:
    void TearDown() override
    {
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
    }
};

// A note bound to the active scene comes again and again while the user edits that scene live.
TEST_F(ScenePlayback, ActivatingTheActiveSceneAgainKeepsWhatPlaysAndWritesAndLogsNothing)
{
    test::EngineControls &controls = test::EngineControls::get();
    const Scene other = storedScene(QStringLiteral("Other"));
    const Scene active = storedScene(QStringLiteral("Active"));
    const MidiPortId port(QStringLiteral("Playback Pad"),
                          MidiPortUniqueId_String(QStringLiteral("playback-pad")));
    test::await(MidiBinding(MidiEvent(port, 0, 1), MidiAction_ActivateScene(active.id())).add());
    test::await(MidiBinding(MidiEvent(port, 0, 2), MidiAction_ActivateScene(other.id())).add());
    const auto note = [&controls](std::uint8_t number) {
        controls.midiSendNote("Playback Pad", "playback-pad", 0, number);
    };
    test::await(Scene::activateById(active.id()));
    const std::string asStored = playing();

    test::await(liveEdit(active).run());
    const std::string live = playing();
    ASSERT_NE(live, asStored);
    const qint64 saves = controls.storeSaveCount();
    test::LogCapture log;
    test::await(Scene::activateById(active.id()));
    note(1);
    note(1);
    EXPECT_EQ(playing(), live);
    EXPECT_EQ(controls.storeSaveCount(), saves);
    // The engine's records arrive in the order it logged them.
    controls.emitLog("INFO", "quor.scene_test", "after the repeats");
    test::waitUntil(
        [&log] { return log.contains(Level::INFO, QStringLiteral("after the repeats")); });
    EXPECT_FALSE(log.contains(Level::INFO, QStringLiteral("activated scene")));

    // A note for another scene plays that scene as stored, and then one for the first its stored
    // version.
    note(2);
    EXPECT_EQ(
        playbackJson().value(QStringLiteral("playing")).toObject().value(QStringLiteral("name")),
        QStringLiteral("Other"));
    note(1);
    EXPECT_EQ(playing(), asStored);
    test::await(other.delete_());
    test::await(active.delete_());
}

} // namespace
