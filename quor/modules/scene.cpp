/*
 * Keeps the scene list in the store's scenes section and what the lights play in a process-wide
 * `Playback`, both guarded by one mutex. Each public call takes that mutex, reads the whole
 * section through `Stored::read`, changes it and writes it back whole. The fixture helpers only
 * edit and return the `Scene` they are given, leaving storing to the caller. Content given by
 * `sceneLoad` overrides the stored content when its scene is activated, until `sceneWrite` stores
 * that id. Registered hooks start playing the active scene when the simulation starts and clear
 * playback when it stops, and library effect updates reach both stored and playing mixes.
 */
#include "modules/scene.h"

#include "engine_ops.h"
#include "modules/app_events.h"
#include "modules/effect_color.h"
#include "modules/effect_mix.h"
#include "modules/embedded_effect_updates.h"
#include "modules/json_fields.h"
#include "modules/simulation.h"
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quor::engine::scene {

namespace {

// One JSON object holding the items, the active id and the id watermark.
const QString section = QStringLiteral("scenes");
// The scenes in their stored order.
const QString itemsKey = QStringLiteral("items");
// Absent from the section when no scene is active: `write` inserts it only when set.
const QString activeKey = QStringLiteral("active");
// The largest id ever given out, so that a deleted scene's id is never given again: a MIDI
// binding may still name it.
const QString lastIdKey = QStringLiteral("lastId");
// Names the fixture both in a fixture's state and in a mix entry.
const QString fixtureIdKey = QStringLiteral("fixtureId");

constexpr char logger[] = "quor.scene";

// What the lights play. The content given by `load` replaces, until the next write, the stored
// content of its id when that scene is activated.
struct Playback
{
    // Keyed by scene id; an entry is dropped when that id is written or deleted.
    std::map<std::int64_t, Scene> loaded;
    // Empty when nothing plays; set by `play`, cleared by `sceneDelete` and when the engine stops.
    std::optional<Scene> playing;
};

// Scenes change by read-modify-write of their section; the playback goes with them.
std::mutex &sceneMutex()
{
    static std::mutex mutex;
    return mutex;
}

Playback &playback()
{
    static Playback instance;
    return instance;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QJsonObject stateJson(const std::string &fixtureId, const FixtureState &state)
{
    // `effectMixId` is written only when set and read back as optional, so a fixture without a mix
    // keeps none.
    QJsonObject json{{fixtureIdKey, qt(fixtureId)},
                     {QStringLiteral("brightness"), state.brightness},
                     {QStringLiteral("isOn"), state.isOn}};
    if (state.effectMixId)
        json.insert(QStringLiteral("effectMixId"), qt(*state.effectMixId));
    return json;
}

QJsonObject sceneJson(const Scene &scene)
{
    // Fixtures and mixes are lists of pairs, written as arrays of objects that carry the fixture
    // id, so their order is kept.
    QJsonArray fixtures;
    for (const auto &[fixtureId, state] : scene.fixtures)
        fixtures.append(stateJson(fixtureId, state));
    QJsonArray mixes;
    for (const auto &[fixtureId, mix] : scene.effectMixes)
        mixes.append(QJsonObject{{fixtureIdKey, qt(fixtureId)},
                                 {QStringLiteral("mix"), effect_mix::mixJson(mix)}});
    return {{QStringLiteral("id"), qint64(scene.id)},
            {QStringLiteral("name"), qt(scene.name)},
            {QStringLiteral("fixtures"), fixtures},
            {QStringLiteral("effectMixes"), mixes},
            {QStringLiteral("colorScheme"), effect_color::schemeJson(scene.colorScheme)}};
}

Scene sceneFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString schemeKey = QStringLiteral("colorScheme");
    // The two empty braces are the fixtures and mixes, filled from their arrays below.
    Scene scene{fields.integer(QStringLiteral("id")),
                fields.text(QStringLiteral("name")).toStdString(),
                {},
                {},
                effect_color::schemeFromJson(fields.value(schemeKey), fields.place(schemeKey))};
    const QString fixturesPlace = fields.place(QStringLiteral("fixtures"));
    const QJsonArray fixtures = fields.array(QStringLiteral("fixtures"));
    for (qsizetype i = 0; i < fixtures.size(); ++i) {
        // Each entry gets its own place, built from the array's place and its index, to name where
        // a field fails to read.
        const JsonFields entry(fixtures.at(i), JsonFields::place(fixturesPlace, i));
        std::optional<std::string> mixId;
        if (const auto id = entry.optionalText(QStringLiteral("effectMixId")))
            mixId = id->toStdString();
        scene.fixtures.emplace_back(entry.text(fixtureIdKey).toStdString(),
                                    FixtureState{std::move(mixId),
                                                 entry.number(QStringLiteral("brightness")),
                                                 entry.boolean(QStringLiteral("isOn"))});
    }
    const QString mixesPlace = fields.place(QStringLiteral("effectMixes"));
    const QJsonArray mixes = fields.array(QStringLiteral("effectMixes"));
    for (qsizetype i = 0; i < mixes.size(); ++i) {
        const JsonFields entry(mixes.at(i), JsonFields::place(mixesPlace, i));
        const QString mixKey = QStringLiteral("mix");
        scene.effectMixes.emplace_back(entry.text(fixtureIdKey).toStdString(),
                                       effect_mix::mixFromJson(entry.value(mixKey),
                                                               entry.place(mixKey)));
    }
    return scene;
}

// The stored scenes with the active id and the id watermark, read and written as one.
struct Stored
{
    std::vector<Scene> scenes;
    std::optional<std::int64_t> active;
    std::int64_t lastId = 0;

    static Stored read()
    {
        const QJsonObject json = state::store().section(section);
        const JsonFields fields(json, section);
        Stored stored;
        const QJsonArray items = json.value(itemsKey).toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            stored.scenes.push_back(
                sceneFromJson(items.at(i), JsonFields::place(QStringLiteral("stored scene"), i)));
        // A missing watermark reads as 0, which `freshId` then raises to the highest stored id.
        stored.active = fields.optionalInteger(activeKey);
        stored.lastId = fields.optionalInteger(lastIdKey).value_or(0);
        return stored;
    }

    // Without a readable active id no scene is active; without a readable watermark, new ids
    // start above the stored scenes' ones.
    static void keepReadable(state::SectionReading &stored)
    {
        const auto optionalInteger = [](const JsonFields &fields, const QString &key) {
            fields.optionalInteger(key);
        };
        stored.keepReadableEntries(itemsKey, &sceneFromJson);
        stored.keepReadableMember(activeKey, optionalInteger);
        stored.keepReadableMember(lastIdKey, optionalInteger);
    }

    // Replaces the whole section; the active id is left out when no scene is active.
    void write() const
    {
        QJsonArray items;
        for (const Scene &scene : scenes)
            items.append(sceneJson(scene));
        QJsonObject json{{itemsKey, items}, {lastIdKey, qint64(lastId)}};
        if (active)
            json.insert(activeKey, qint64(*active));
        state::store().setSection(section, json);
    }

    // The pointer points into `scenes` and is invalid once that vector grows or shrinks.
    Scene *find(std::int64_t id)
    {
        const auto found = std::find_if(scenes.begin(), scenes.end(), [id](const Scene &scene) {
            return scene.id == id;
        });
        return found == scenes.end() ? nullptr : &*found;
    }

    Scene &require(std::int64_t id)
    {
        if (Scene *scene = find(id))
            return *scene;
        // Thrown before the caller has changed anything.
        throw OperationError("no scene has the id " + std::to_string(id));
    }

    // An id above every stored one, every one given out before and `above`; remembered so that
    // it is not given out again.
    std::int64_t freshId(std::int64_t above)
    {
        // Example: watermark 7, stored ids 3 and 12, `above` 0 gives 13, and 13 becomes the
        // watermark. At the largest int64 no id above is left, so it throws.
        std::int64_t highest = std::max(lastId, above);
        for (const Scene &scene : scenes)
            highest = std::max(highest, scene.id);
        if (highest == std::numeric_limits<std::int64_t>::max())
            throw OperationError("no scene id is left above " + std::to_string(highest));
        lastId = highest + 1;
        // Written at once, so the id stays taken even when no scene is ever stored under it.
        write();
        return lastId;
    }
};

[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, &Stored::keepReadable);

// Linear search over the pairs; returns the first value with the key, or null. The pointer is
// invalid once the vector grows.
template<class Value>
Value *entry(std::vector<std::pair<std::string, Value>> &map, const std::string &key)
{
    const auto found = std::find_if(map.begin(), map.end(), [&key](const auto &item) {
        return item.first == key;
    });
    return found == map.end() ? nullptr : &found->second;
}

void announce(const Scene &scene, const char *how)
{
    log(LogLevel::Info,
        logger,
        std::string(how) + " scene " + std::to_string(scene.id) + " (" + scene.name + ") with "
            + std::to_string(scene.fixtures.size()) + " fixtures");
}

void play(const Scene &scene, const char *how)
{
    // Copies the scene, so later changes to the caller's one do not reach the lights.
    playback().playing = scene;
    announce(scene, how);
}

bool plays(std::int64_t id)
{
    const std::optional<Scene> &playing = playback().playing;
    // True only when a scene plays and has this id.
    return playing && playing->id == id;
}

// An active id that names no stored scene is cleared: a scene made later under that id would
// otherwise count as active before it was ever activated.
void clearMissingActive(Stored &stored)
{
    // Built before the reset, since it reads the active id that the reset clears.
    const std::string missing
        = "no scene plays: the active scene " + std::to_string(*stored.active) + " is not stored";
    stored.active.reset();
    // A failed write is only logged: nothing plays either way, and the stored id stays until a
    // later write.
    try {
        stored.write();
        log(LogLevel::Warn, logger, missing + ", so none is active now");
    } catch (const std::exception &error) {
        log(LogLevel::Error,
            logger,
            missing + ", and clearing the active id failed: " + error.what());
    }
}

// The lights play the stored active scene from the engine's start, as they did when it stopped.
// An engine started already keeps what it plays, a live edit included.
void resume()
{
    const std::lock_guard lock(sceneMutex());
    if (playback().playing)
        return;
    Stored stored;
    try {
        stored = Stored::read();
    } catch (const std::exception &error) {
        // With the section unreadable nothing plays, and the engine still starts.
        log(LogLevel::Error,
            logger,
            std::string("no scene plays: the stored scenes could not be read: ") + error.what());
        return;
    }
    if (!stored.active)
        return;
    if (const Scene *scene = stored.find(*stored.active))
        play(*scene, "resumed");
    else
        clearMissingActive(stored);
}

// A stopped engine plays nothing and forgets the content loaded for its scenes.
void forget()
{
    const std::lock_guard lock(sceneMutex());
    // Drops both the loaded content and the playing scene.
    playback() = {};
}

// The first hook runs at the simulation's start, the second at its stop.
[[maybe_unused]] const bool playsFromStart = simulation::registerModule({&resume, &forget});

// Applies `change` (true when it changed the scene) to the loaded and playing scenes once the
// stored scenes' change that `lock` guards is saved: a refused save leaves the lights as they were.
void changePlaybackOnceSaved(std::unique_lock<std::mutex> lock,
                             std::function<bool(Scene &)> change,
                             const char *how)
{
    // `change` and `how` are captured by value, since the callback runs once the save is done.
    state::store().keepLockedUntilSaved(std::move(lock), [change = std::move(change), how] {
        Playback &live = playback();
        // Every loaded scene is changed; only the playing one is announced, and only when the
        // change touched it.
        for (auto &[id, scene] : live.loaded)
            change(scene);
        if (live.playing && change(*live.playing))
            announce(*live.playing, how);
    });
}

std::int64_t updateCopies(Scene &scene, const Effect &libraryEffect)
{
    std::int64_t replaced = 0;
    // Sums the embedded copies each fixture's mix replaced.
    for (auto &[fixtureId, mix] : scene.effectMixes)
        replaced += effect_mix::updateEmbeddedCopies(mix, libraryEffect);
    return replaced;
}

std::int64_t updateStoredCopies(const Effect &libraryEffect)
{
    std::unique_lock lock(sceneMutex());
    Stored stored = Stored::read();
    std::int64_t replaced = 0;
    for (Scene &scene : stored.scenes)
        replaced += updateCopies(scene, libraryEffect);
    // Written only when something was replaced; the playback change is still scheduled and then
    // changes nothing.
    if (replaced > 0)
        stored.write();
    changePlaybackOnceSaved(
        std::move(lock),
        [libraryEffect](Scene &scene) { return updateCopies(scene, libraryEffect) > 0; },
        "recompiled");
    return replaced;
}

// Effect.updateEmbeddedInstances reaches the scenes' mixes through this.
[[maybe_unused]] const bool registered = [] {
    effect::registerEmbeddedEffectUpdater(effect::EmbeddedEffectHolder::Scenes, &updateStoredCopies);
    return true;
}();

} // namespace

std::vector<SceneItem> sceneList()
{
    const std::lock_guard lock(sceneMutex());
    std::vector<SceneItem> items;
    // In the stored order, as `sceneReorder` left it.
    for (const Scene &scene : Stored::read().scenes)
        items.push_back({scene.id, scene.name});
    return items;
}

Scene sceneRead(std::int64_t id)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    // Moves out of the local copy read just above.
    return std::move(stored.require(id));
}

Scene sceneCreate(std::string name, EffectColorScheme colorScheme)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    // Reserves an id, which `freshId` writes at once; the scene itself is stored only when it is
    // written.
    return {stored.freshId(0), std::move(name), {}, {}, std::move(colorScheme)};
}

void sceneWrite(Scene that)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    const std::int64_t id = that.id;
    // An existing scene is replaced where it stands, so the order is kept; a new id is appended at
    // the end.
    if (Scene *same = stored.find(id))
        *same = std::move(that);
    else
        stored.scenes.push_back(std::move(that));
    stored.write();
    // Stored content now wins the next activation. What plays now is left as it is.
    playback().loaded.erase(id);
}

void sceneDelete(Scene that)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    // Throws for an unknown id before anything changes.
    stored.require(that.id);
    std::erase_if(stored.scenes, [&that](const Scene &scene) { return scene.id == that.id; });
    // There is no event for "no active scene": activeSceneId answers none from now on.
    if (stored.active == that.id)
        stored.active.reset();
    stored.write();
    Playback &live = playback();
    live.loaded.erase(that.id);
    if (live.playing && live.playing->id == that.id) {
        live.playing.reset();
        log(LogLevel::Info, logger, "stopped scene " + std::to_string(that.id) + ", deleted");
    }
}

Scene sceneDuplicate(Scene that, std::string newName)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    // The new id lies above the original's too: duplicating scene 9 with watermark 7 and stored
    // ids 3 and 5 gives 10.
    that.id = stored.freshId(that.id);
    that.name = std::move(newName);
    return that;
}

void sceneActivateById(std::int64_t id)
{
    std::optional<AppEvent> changed;
    {
        const std::lock_guard lock(sceneMutex());
        Stored stored = Stored::read();
        const Scene &scene = stored.require(id);
        // A note for the scene that plays already leaves it as it plays, a live edit included.
        if (stored.active == id && plays(id))
            return;
        // The section is written and the event sent only when the active id changes.
        if (stored.active != id) {
            stored.active = id;
            stored.write();
            changed = AppEvent_SceneChanged{id};
        }
        const auto loaded = playback().loaded.find(id);
        // Loaded content comes before the stored one.
        play(loaded != playback().loaded.end() ? loaded->second : scene, "activated");
    }
    // Broadcast after the mutex is released.
    if (changed)
        app_events::broadcast(*changed);
}

std::optional<std::int64_t> sceneActiveSceneId()
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    // An active id whose scene is gone names nothing.
    if (stored.active && !stored.find(*stored.active))
        return std::nullopt;
    return stored.active;
}

void sceneReorder(std::vector<std::int64_t> sceneIds)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    std::set<std::int64_t> seen;
    std::vector<Scene> ordered;
    ordered.reserve(stored.scenes.size());
    // Example: stored 1, 2, 3 with order [3, 1] passes this loop and fails the count below, naming
    // 2. An unknown id throws in `require`, a repeated one here.
    for (const std::int64_t id : sceneIds) {
        if (!seen.insert(id).second)
            throw OperationError("the new scene order names " + std::to_string(id) + " twice");
        // The moved-from scenes keep their integer ids, so later `require` calls and the
        // missing-scene search below still see them.
        ordered.push_back(std::move(stored.require(id)));
    }
    if (ordered.size() != stored.scenes.size()) {
        const auto missing = std::find_if(stored.scenes.begin(),
                                          stored.scenes.end(),
                                          [&seen](const Scene &scene) {
                                              return !seen.contains(scene.id);
                                          });
        throw OperationError("the new scene order leaves out scene " + std::to_string(missing->id));
    }
    stored.scenes = std::move(ordered);
    stored.write();
}

void sceneRun(Scene that)
{
    const std::lock_guard lock(sceneMutex());
    // Plays the given content without storing it or changing the active id.
    play(that, "running");
}

void sceneLoad(Scene that)
{
    const std::lock_guard lock(sceneMutex());
    Stored stored = Stored::read();
    stored.require(that.id);
    // Played before the move below, which empties `that`.
    if (stored.active == that.id)
        play(that, "reloaded");
    // Replaces any content loaded earlier for the id.
    playback().loaded.insert_or_assign(that.id, std::move(that));
}

Scene sceneRemoveFixture(Scene that, std::string fixtureId)
{
    const auto same = [&fixtureId](const auto &item) { return item.first == fixtureId; };
    // Leaves both the fixture's state and its mix out.
    std::erase_if(that.fixtures, same);
    std::erase_if(that.effectMixes, same);
    return that;
}

Scene sceneUpdateFixtureEffectMix(Scene that, std::string fixtureId, EffectMix effectMix)
{
    // Only a fixture already in the scene can get a mix.
    FixtureState *state = entry(that.fixtures, fixtureId);
    if (!state) {
        throw OperationError("fixture " + fixtureId + " is not part of scene "
                             + std::to_string(that.id));
    }
    state->effectMixId = effectMix.id;
    // The mix replaces the fixture's earlier one or is appended, and the fixture's state names it
    // by id.
    if (EffectMix *mix = entry(that.effectMixes, fixtureId))
        *mix = std::move(effectMix);
    else
        that.effectMixes.emplace_back(std::move(fixtureId), std::move(effectMix));
    return that;
}

std::vector<SceneItem> removeFixtureFromAllScenes(const std::string &fixtureId)
{
    // Kept by value: the playing scenes change only once the change is saved.
    const auto remove = [fixtureId](Scene &scene) {
        const auto same = [&fixtureId](const auto &item) {
            return item.first == fixtureId;
        };
        const bool had = std::erase_if(scene.fixtures, same) > 0;
        // The mixes are erased on the left of `||`, so they are removed even when the fixture list
        // already shrank.
        return std::erase_if(scene.effectMixes, same) > 0 || had;
    };
    std::unique_lock lock(sceneMutex());
    Stored stored = Stored::read();
    std::vector<SceneItem> touched;
    for (Scene &scene : stored.scenes) {
        if (remove(scene))
            touched.push_back({scene.id, scene.name});
    }
    if (!touched.empty())
        stored.write();
    // The loaded and playing scenes lose the fixture only once the section is saved.
    changePlaybackOnceSaved(std::move(lock), remove, "updated");
    return touched;
}

Scene sceneAddFixture(Scene that, std::string fixtureId)
{
    if (fixtureId.empty())
        throw OperationError("a fixture needs an id to take part in a scene");
    // A fixture already in the scene is left as it is; a new one starts on, at brightness 1.0,
    // with no mix.
    if (!entry(that.fixtures, fixtureId))
        that.fixtures.emplace_back(std::move(fixtureId), FixtureState{std::nullopt, 1.0, true});
    return that;
}

} // namespace quor::engine::scene

// Dumps the playing and loaded scenes as compact JSON. The pointer stays valid until the next call
// overwrites the one static string.
extern "C" const char *quor_test_scene_playback(void)
{
    using namespace quor::engine::scene;
    const std::lock_guard lock(sceneMutex());
    const Playback &live = playback();
    QJsonArray loaded;
    for (const auto &[id, scene] : live.loaded)
        loaded.append(sceneJson(scene));
    const QJsonObject json{{QStringLiteral("playing"),
                            live.playing ? QJsonValue(sceneJson(*live.playing)) : QJsonValue()},
                           {QStringLiteral("loaded"), loaded}};
    static std::string text;
    text = QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
    return text.c_str();
}
