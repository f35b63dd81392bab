/*
 * Drives an endless or bounded run of random store changes through the engine while keeping a
 * StoreModel of what the store should hold after each one. run records the starting model's
 * fingerprint as the journal's base, then calls step repeatedly. step first fills padding effects,
 * then creates scenes, then creates the copy source, and only once all three exist picks one of
 * nine random actions. Every action copies m_model into an `after` model, edits it, and passes it
 * with a write callback to change. change journals the expected fingerprint, waits for the write,
 * journals completion and only then adopts `after`. Device discovery runs from construction and
 * fills m_discovered, which pairOrRemoveDevice draws from.
 */
#include "store_workload.h"

#include "store_readback.h"

#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/scene.h"
#include "quor/api/strip_fixture.h"
#include "support/await.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace kill_safety {

namespace {

// step keeps creating scenes until the model holds this many, and no action removes a scene, so
// every later scene pick has at least four to choose from.
constexpr qsizetype workloadScenes = 4;
// Imports cycle over the ids imported-0 to imported-3, so they overwrite one of four effects
// instead of growing the store.
constexpr int workloadImportSlots = 4;
// placeFixture creates fixtures until the model holds three, and only then places one in a scene.
constexpr qsizetype workloadFixtures = 3;
// saveMix writes to one of the ids mix-0 to mix-2, so saves replace earlier mixes.
constexpr int workloadMixSlots = 3;
// The library effect whose copies the mixes and the scenes' fixtures play.
const QString workloadCopySource = QStringLiteral("copy-source");

// Builds a JavaScript effect whose source is produced by effectSourceFor from both the name and
// the shared loop program. The second field is left empty, and the trailing list is empty.
Effect workloadEffect(const QString &id, const QString &name, const QString &program)
{
    return Effect(
        id, std::nullopt, name, EffectRuntime::javascript, effectSourceFor(name, program), {});
}

// Pads the index to four digits: index 7 gives "padding-0007" and index 12345 gives
// "padding-12345", because the field width only pads and never truncates.
QString paddingEffectId(qsizetype index)
{
    return QStringLiteral("padding-%1").arg(index, 4, 10, QLatin1Char('0'));
}

} // namespace

// m_journal reads m_options.journalPath rather than `options`, which has already been moved from.
// This works because m_options is declared before m_journal and is initialised first. The
// generator is securely seeded, so each run takes a different sequence of actions.
StoreWorkload::StoreWorkload(WorkloadOptions options, StoreModel stored)
    : m_options(std::move(options))
    , m_model(std::move(stored))
    , m_journal(m_options.journalPath)
    , m_random(QRandomGenerator::securelySeeded())
    , m_program(loopEffectProgram())
{
    // Each discovered fixture replaces any earlier entry with the same id. A discovery error is
    // rethrown from the error callback instead of being dropped.
    m_discovery = startDiscovery().listen(
        nullptr,
        [this](const FixtureResult &found) { m_discovered.insert(found.id(), found); },
        [](std::exception_ptr error) { std::rethrow_exception(error); },
        [] {});
}

void StoreWorkload::run()
{
    // The base is the fingerprint of the model passed to the constructor, so that model must
    // describe what the store holds when run starts.
    m_journal.base(m_model.fingerprint());
    // A negative step count never ends the loop, and zero makes no change.
    for (qint64 done = 0; m_options.steps < 0 || done < m_options.steps; ++done)
        step();
}

void StoreWorkload::step()
{
    // Only ids with the padding prefix are counted. fillEffect names the next one from the total
    // effect count, so on an empty store the ids come out as padding-0000, padding-0001 and so on.
    const auto padding
        = std::count_if(m_model.effects.keyBegin(),
                        m_model.effects.keyEnd(),
                        [](const QString &id) { return id.startsWith(u"padding-"); });
    // The three setup phases run in this order because the random actions depend on them. Renaming
    // and placing need a scene, and saving mixes, placing fixtures and updating copies read the
    // copy source.
    if (padding < m_options.paddingEffects)
        return fillEffect();
    if (m_model.scenes.size() < workloadScenes)
        return createScene();
    if (!m_model.effects.contains(workloadCopySource))
        return createCopySource();
    // Each of the nine outcomes is equally likely, and device pairing or removal takes the default
    // slot.
    switch (m_random.bounded(9)) {
    case 0:
        return saveEffect();
    case 1:
        return importEffect();
    case 2:
        return reorderScenes();
    case 3:
        return renameScene();
    case 4:
        return placeFixture();
    case 5:
        return deleteFixture();
    case 6:
        return saveMix();
    case 7:
        return updateCopies();
    default:
        return pairOrRemoveDevice();
    }
}

// Beginning the journal entry before the write means a kill during the write leaves an unfinished
// entry that carries the expected fingerprint. If write throws, neither done nor the new model is
// recorded.
void StoreWorkload::change(const QString &kind,
                           const StoreModel &after,
                           const std::function<void()> &write)
{
    m_journal.begin(after.fingerprint(), kind);
    write();
    m_journal.done();
    m_model = after;
}

void StoreWorkload::fillEffect()
{
    // On an empty store the first id is padding-0000. The index comes from all effects, not only
    // padding ones.
    const QString id = paddingEffectId(m_model.effects.size());
    const Effect effect = workloadEffect(id, stepName(QStringLiteral("padding")), m_program);
    StoreModel after = m_model;
    // The model keeps only each effect's name, keyed by id.
    after.effects.insert(id, effect.name());
    change(QStringLiteral("fill"), after, [&] { test::await(effect.write()); });
}

void StoreWorkload::createScene()
{
    // Creating the scene yields the id the model records. The store only receives the scene
    // through the write inside change.
    const Scene scene = test::await(
        Scene::create(stepName(QStringLiteral("scene")), EffectColorScheme::create()));
    StoreModel after = m_model;
    after.scenes.append({scene.id(), scene.name()});
    change(QStringLiteral("create-scene"), after, [&] { test::await(scene.write()); });
}

void StoreWorkload::saveEffect()
{
    // Any stored effect can be overwritten, including padding effects and the copy source. The
    // model only tracks the new name.
    const QString id = pick(m_model.effects.keys());
    const Effect effect = workloadEffect(id, stepName(QStringLiteral("saved")), m_program);
    StoreModel after = m_model;
    after.effects.insert(id, effect.name());
    change(QStringLiteral("save-effect"), after, [&] { test::await(effect.write()); });
}

void StoreWorkload::importEffect()
{
    const QString id = QStringLiteral("imported-%1").arg(m_random.bounded(workloadImportSlots));
    const QString path = QDir(m_options.filesDirectory).filePath(id + QStringLiteral(".kveffect"));
    const Effect exported = workloadEffect(id, stepName(QStringLiteral("imported")), m_program);
    // Exporting the file happens before change and is not journaled. Only reading it back and
    // writing it into the store form the recorded change.
    test::await(exported.writeToFile(path));
    StoreModel after = m_model;
    after.effects.insert(id, exported.name());
    change(QStringLiteral("import-effect"), after, [&] {
        const Effect imported = test::await(Effect::readFromFile(path));
        test::await(imported.write());
    });
}

void StoreWorkload::reorderScenes()
{
    StoreModel after = m_model;
    // The model's copy is shuffled, and its id order is sent to Scene::reorder, so the model and
    // the store end with the same order.
    std::shuffle(after.scenes.begin(), after.scenes.end(), m_random);
    QList<qint64> order;
    for (const auto &[id, name] : std::as_const(after.scenes))
        order.append(id);
    change(QStringLiteral("reorder-scenes"), after, [&] { test::await(Scene::reorder(order)); });
}

void StoreWorkload::renameScene()
{
    // The index is chosen from the model, but the scene is read from the store by id, so the
    // rename keeps everything else the store holds for it.
    const qsizetype index = m_random.bounded(m_model.scenes.size());
    const Scene stored = test::await(Scene::read(m_model.scenes.at(index).first));
    const Scene renamed = stored.copyWith({.name = stepName(QStringLiteral("renamed"))});
    StoreModel after = m_model;
    after.scenes[index].second = renamed.name();
    change(QStringLiteral("save-scene"), after, [&] { test::await(renamed.write()); });
}

void StoreWorkload::pairOrRemoveDevice()
{
    // Before any fixture has been discovered, this step falls back to saving an effect so that it
    // still makes a change.
    if (m_discovered.isEmpty())
        return saveEffect();
    const FixtureResult found = pick(m_discovered.values());
    // A device the model does not hold is paired. Otherwise the stored device object is looked up
    // so that it can be deleted.
    if (!m_model.devices.contains(found.id()))
        return pairDevice(found);
    for (const FixtureDevice &device : test::await(FixtureDevice::all())) {
        if (device.id() == found.id()) {
            StoreModel after = m_model;
            after.devices.remove(device.id());
            return change(
                QStringLiteral("remove-device"), after, [&] { test::await(device.delete_()); });
        }
    }
    // The model says the device is paired but the store does not list it, so the run stops because
    // the two disagree.
    throw std::runtime_error("paired device " + found.id().toStdString() + " is not stored");
}

void StoreWorkload::pairDevice(const FixtureResult &found)
{
    PairingResult answer = test::await(found.pair());
    // A device that first asks to be put in pairing mode pairs when asked again.
    if (answer.error() == PairingError(PairingError_NotInPairingMode()))
        answer = test::await(found.pair());
    // A device off the network now does not pair, and nothing is stored.
    if (!answer.device())
        return;
    const FixtureDevice device = *answer.device();
    StoreModel after = m_model;
    // The model records the device under the id and name returned by pairing.
    after.devices.insert(device.id(), device.name());
    change(QStringLiteral("pair-device"), after, [&] { test::await(device.add()); });
}

void StoreWorkload::createCopySource()
{
    const Effect effect
        = workloadEffect(workloadCopySource, stepName(QStringLiteral("copied")), m_program);
    StoreModel after = m_model;
    after.effects.insert(workloadCopySource, effect.name());
    // The copy source is journaled with the same kind as an ordinary effect save.
    change(QStringLiteral("save-effect"), after, [&] { test::await(effect.write()); });
}

void StoreWorkload::placeFixture()
{
    if (m_model.fixtures.size() < workloadFixtures)
        return createFixture();
    const QString fixtureId = pick(m_model.fixtures.keys());
    // Scenes are (id, name) pairs, so the pick is a pair and .first is the scene id.
    const qint64 sceneId = pick(m_model.scenes).first;
    const Scene stored = test::await(Scene::read(sceneId));
    // Both the mix id and its name carry the journal's next step number.
    const EffectMix mix(QStringLiteral("scene-mix-%1").arg(m_journal.nextStep()),
                        stepName(QStringLiteral("scene mix")),
                        {copyLayer()},
                        sceneId,
                        fixtureId);
    // Adding the fixture and setting its mix are awaited one after the other, each giving a Scene.
    // Only the write of the final scene is journaled.
    const Scene placed = test::await(
        test::await(stored.addFixture(fixtureId)).updateFixtureEffectMix(fixtureId, mix));
    StoreModel after = m_model;
    // The fixture is recorded as playing the copy source's current name, because the mix's layer
    // embeds a copy of it. Placing a fixture already in the scene replaces its entry.
    after.sceneFixtures[sceneId].insert(fixtureId, m_model.effects.value(workloadCopySource));
    change(QStringLiteral("place-fixture"), after, [&] { test::await(placed.write()); });
}

void StoreWorkload::createFixture()
{
    const StripFixture strip
        = StripFixture::newFromFixture(Fixture::create(stepName(QStringLiteral("fixture"))));
    StoreModel after = m_model;
    after.fixtures.insert(strip.fixture().id(), strip.fixture().name());
    change(QStringLiteral("create-fixture"), after, [&] { test::await(strip.write()); });
}

void StoreWorkload::deleteFixture()
{
    if (m_model.fixtures.isEmpty())
        return createFixture();
    // The model picks the fixture, and the store's own Fixture object is then found by that id to
    // be deleted.
    const QString id = pick(m_model.fixtures.keys());
    for (const Fixture &fixture : test::await(Fixture::all())) {
        if (fixture.id() == id) {
            StoreModel after = m_model;
            after.removeFixture(id);
            return change(
                QStringLiteral("delete-fixture"), after, [&] { test::await(fixture.delete_()); });
        }
    }
    throw std::runtime_error("fixture " + id.toStdString() + " is not stored");
}

void StoreWorkload::saveMix()
{
    const QString id = QStringLiteral("mix-%1").arg(m_random.bounded(workloadMixSlots));
    const EffectMix mix(
        id, stepName(QStringLiteral("mix")), {copyLayer()}, std::nullopt, std::nullopt);
    StoreModel after = m_model;
    // The model records that the mix plays the copy source under its current name.
    after.mixes.insert(id, m_model.effects.value(workloadCopySource));
    change(QStringLiteral("save-mix"), after, [&] { test::await(mix.write()); });
}

// Renames the copy source, then brings every copy up to date with it: two changes.
void StoreWorkload::updateCopies()
{
    const Effect source
        = workloadEffect(workloadCopySource, stepName(QStringLiteral("copied")), m_program);
    StoreModel renamed = m_model;
    renamed.effects.insert(workloadCopySource, source.name());
    change(QStringLiteral("save-effect"), renamed, [&] { test::await(source.write()); });
    // change has already made m_model equal to `renamed`, so this copy starts from the new source
    // name.
    StoreModel after = m_model;
    after.renameCopies(source.name());
    // Updating the copies is a separate change, so a kill between the two leaves the source
    // renamed while its copies still carry the old name.
    change(QStringLiteral("update-copies"), after, [&] {
        test::await(source.updateEmbeddedInstances());
    });
}

Layer StoreWorkload::copyLayer() const
{
    // The source is read from the store and then embedded, so the layer copies what is stored now,
    // not what the model says.
    const Effect copy = test::await(test::await(Effect::read(workloadCopySource)).embed());
    return Layer(QStringLiteral("copy"), copy, {}, Blend::normal);
}

QString StoreWorkload::stepName(const QString &what) const
{
    // For example, "mix" when the next step is 12 gives "mix at step 12".
    return QStringLiteral("%1 at step %2").arg(what, QString::number(m_journal.nextStep()));
}

template<class T>
T StoreWorkload::pick(const QList<T> &items)
{
    // The index is uniform over the list. Every caller passes a non-empty list: effects and scenes
    // exist after setup, fixtures are checked or created first, and discovered devices are checked
    // for emptiness.
    return items.at(m_random.bounded(items.size()));
}

} // namespace kill_safety
