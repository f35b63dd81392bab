#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace kill_safety {

// What the loop changes in the engine's store, as far as a restart must show it: the effects and
// paired devices by id with their names, and the scenes in their stored order.
struct StoreModel
{
    QMap<QString, QString> effects;
    QList<QPair<qint64, QString>> scenes;
    QMap<QString, QString> devices;

    bool operator==(const StoreModel &other) const = default;

    // One line per entry; equal models give equal texts.
    QString text() const;
    // A short digest of text(), as the journal records it.
    QString fingerprint() const;
};

// The source every effect of the loop carries: its name on the first line, so that a source
// stored under another effect's name or cut short is told apart, then padding that makes the
// store large enough for a kill to land inside a write.
QString effectSourceFor(const QString &name, const QString &program);

} // namespace kill_safety
