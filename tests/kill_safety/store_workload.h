#pragma once

#include "kill_journal.h"
#include "store_model.h"

#include "quor/api/effect_mix.h"
#include "quor/api/fixture_discovery.h"
#include "quor/stream.h"

#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <functional>

namespace kill_safety {

struct WorkloadOptions
{
    // Where imported effect files are written first.
    QString filesDirectory;
    QString journalPath;
    // Effects the store is filled with before the other changes start; they make each save
    // long enough for kills to land inside one.
    int paddingEffects = 0;
    // Changes to make before returning; negative runs until killed.
    qint64 steps = -1;
};

// Changes the store over and over through the engine as the pages do: saves of effects and
// scenes, imports of effect files, reorders of the scenes, pairing and removing devices, placing
// fixtures in scenes and deleting them, saving mixes and updating the effect copies that mixes
// and scenes hold. Every change is recorded in the journal before it is handed to the engine and
// once it is answered.
class StoreWorkload final
{
public:
    // `stored` is what the store holds now.
    StoreWorkload(WorkloadOptions options, StoreModel stored);

    void run();

private:
    void step();
    // Records `after`, runs `write` to the end and takes `after` as the stored state. `kind`
    // names the change in the journal.
    void change(const QString &kind, const StoreModel &after, const std::function<void()> &write);

    void fillEffect();
    void createScene();
    void saveEffect();
    void importEffect();
    void reorderScenes();
    void renameScene();
    void pairOrRemoveDevice();
    void pairDevice(const FixtureResult &found);
    void createCopySource();
    void placeFixture();
    void createFixture();
    void deleteFixture();
    void saveMix();
    void updateCopies();
    // A layer playing a fresh copy of the copy source.
    Layer copyLayer() const;

    QString stepName(const QString &what) const;
    template<class T>
    T pick(const QList<T> &items);

    WorkloadOptions m_options;
    StoreModel m_model;
    KillJournal m_journal;
    QRandomGenerator m_random;
    QString m_program;
    QMap<QString, FixtureResult> m_discovered;
    quor::StreamSubscription m_discovery;
};

} // namespace kill_safety
