/*
 * Gives the model a fixed text form and a short digest to compare runs by, and the edits that
 * touch more than one map. text() walks each QMap in key order and the scene list in its stored
 * order, so the result does not depend on insertion order. removeFixture and renameCopies keep
 * sceneFixtures in the same shape the readback builds.
 */
#include "store_model.h"

#include <QCryptographicHash>

namespace kill_safety {

namespace {

// The number of 'k' characters added to every effect source.
constexpr qsizetype storeModelPadding = 6000;

} // namespace

QString StoreModel::text() const
{
    QString out;
    // QMap iterates in key order, so two models with the same entries give the same text however
    // they were filled.
    for (auto it = effects.begin(); it != effects.end(); ++it)
        out += QStringLiteral("effect %1 %2\n").arg(it.key(), it.value());
    for (const auto &[id, name] : scenes)
        out += QStringLiteral("scene %1 %2\n").arg(QString::number(id), name);
    for (auto it = devices.begin(); it != devices.end(); ++it)
        out += QStringLiteral("device %1 %2\n").arg(it.key(), it.value());
    for (auto it = fixtures.begin(); it != fixtures.end(); ++it)
        out += QStringLiteral("fixture %1 %2\n").arg(it.key(), it.value());
    for (auto it = mixes.begin(); it != mixes.end(); ++it)
        out += QStringLiteral("mix %1 plays %2\n").arg(it.key(), it.value());
    for (auto scene = sceneFixtures.begin(); scene != sceneFixtures.end(); ++scene) {
        for (auto it = scene->begin(); it != scene->end(); ++it) {
            out += QStringLiteral("scene %1 fixture %2 plays %3\n")
                       .arg(QString::number(scene.key()), it.key(), it.value());
        }
    }
    return out;
}

void StoreModel::removeFixture(const QString &id)
{
    fixtures.remove(id);
    for (QMap<QString, QString> &placed : sceneFixtures)
        placed.remove(id);
    // A scene left with no fixtures is dropped, because the readback creates a scene's entry only
    // once the scene has a fixture, and the models must compare equal.
    sceneFixtures.removeIf([](const auto &scene) { return scene.value().isEmpty(); });
}

void StoreModel::renameCopies(const QString &name)
{
    for (QString &copy : mixes)
        copy = name;
    for (QMap<QString, QString> &placed : sceneFixtures) {
        for (QString &copy : placed)
            copy = name;
    }
}

QString StoreModel::fingerprint() const
{
    const QByteArray digest = QCryptographicHash::hash(text().toUtf8(), QCryptographicHash::Sha1);
    // The first 16 of SHA-1's 40 hex digits, that is 8 of its 20 bytes.
    return QString::fromLatin1(digest.toHex().left(16));
}

QString effectSourceFor(const QString &name, const QString &program)
{
    // For example, the name "Glow" gives "// Glow", then a line of "// " and 6000 k's, then the
    // program.
    return QStringLiteral("// %1\n// %2\n%3").arg(name, QString(storeModelPadding, u'k'), program);
}

} // namespace kill_safety
