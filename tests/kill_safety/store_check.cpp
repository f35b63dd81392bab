#include "store_check.h"

#include "kill_journal.h"
#include "store_readback.h"

#include "quor/api/effect.h"
#include "support/await.h"
#include "support/engine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace kill_safety {

namespace {

const QString storeCheckFileName = QStringLiteral("state.json");

QStringList storeCheckEntries(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs
                                     | QDir::NoDotAndDotDot);
}

// What a kill left for the engine to clean up is gone once the engine has read its store.
void checkNothingBesideStore(const QString &dataDirectory, QStringList &problems)
{
    for (const QString &name : storeCheckEntries(dataDirectory)) {
        if (name != storeCheckFileName)
            problems.append(QStringLiteral("left beside the store: %1").arg(name));
    }
}

void checkStoreFile(const QString &dataDirectory, QStringList &problems)
{
    QFile file(QDir(dataDirectory).filePath(storeCheckFileName));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(QStringLiteral("the store cannot be opened: %1").arg(file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        problems.append(QStringLiteral("the store is not JSON (%1 at offset %2)")
                            .arg(error.errorString())
                            .arg(error.offset));
    else if (!document.isObject())
        problems.append(QStringLiteral("the store is not a JSON object"));
}

void checkEffectFiles(const QString &filesDirectory, QStringList &problems)
{
    const QString program = loopEffectProgram();
    for (const QString &name : storeCheckEntries(filesDirectory)) {
        if (!name.endsWith(QStringLiteral(".kveffect"))) {
            problems.append(QStringLiteral("left beside the effect files: %1").arg(name));
            continue;
        }
        try {
            const QString path = QDir(filesDirectory).filePath(name);
            const Effect effect = test::await(Effect::readFromFile(path));
            if (effect.source() != effectSourceFor(effect.name(), program))
                problems.append(QStringLiteral("%1 holds another source").arg(name));
        } catch (const std::exception &e) {
            problems.append(
                QStringLiteral("%1 cannot be imported: %2").arg(name, QString::fromUtf8(e.what())));
        }
    }
}

} // namespace

CheckOutcome checkStoreAfterKill(const CheckPaths &paths)
{
    CheckOutcome outcome;
    // Before the engine starts: it sets a damaged store aside, which would hide the damage.
    checkStoreFile(paths.dataDirectory, outcome.problems);
    test::ensureBridge(paths.dataDirectory);
    checkEffectFiles(paths.filesDirectory, outcome.problems);

    const StoreReadback stored = readBackStore();
    outcome.problems += stored.problems;
    checkNothingBesideStore(paths.dataDirectory, outcome.problems);
    const JournalTail tail = KillJournal::tail(paths.journalPath, StoreModel().fingerprint());
    const QString found = stored.model.fingerprint();
    if (found != tail.completed && found != tail.inProgress) {
        outcome.problems.append(
            QStringLiteral("the store shows none of the states the journal allows; it shows:\n%1")
                .arg(stored.model.text()));
    }
    outcome.changeInProgress = tail.inProgressKind;
    outcome.changeStored = found == tail.inProgress && found != tail.completed;
    return outcome;
}

} // namespace kill_safety
