#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace kill_safety {

// What the loop changes in the engine's store, as far as a restart must show it: the effects,
// fixtures and paired devices by id with their names, the scenes in their stored order, and where
// embedded copies of an effect are kept: in library mixes, and in the scenes' fixtures.
struct StoreModel
{
    QMap<QString, QString> effects;
    QList<QPair<qint64, QString>> scenes;
    QMap<QString, QString> devices;
    QMap<QString, QString> fixtures;
    // Mix id -> the name of the effect copy it plays.
    QMap<QString, QString> mixes;
    // Scene id -> fixture id -> the name of the effect copy the fixture's mix plays.
    QMap<qint64, QMap<QString, QString>> sceneFixtures;

    bool operator==(const StoreModel &other) const = default;

    // One line per entry; equal models give equal texts.
    QString text() const;
    // A short digest of text(), as the journal records it.
    QString fingerprint() const;

    // Takes the fixture out of the fixtures and out of every scene.
    void removeFixture(const QString &id);
    // Gives every stored copy the name `name` of the effect they were copied from.
    void renameCopies(const QString &name);
};

// The source every effect of the loop carries: its name on the first line, so that a source
// stored under another effect's name or cut short is told apart, then padding that makes the
// store large enough for a kill to land inside a write.
QString effectSourceFor(const QString &name, const QString &program);

} // namespace kill_safety
