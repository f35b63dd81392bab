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
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <functional>

namespace kill_safety {

namespace {

const QString storeCheckFileName = QStringLiteral("state.json");
// The engine's lock on the folder: the killed driver's until the check's own engine takes it over.
const QString storeCheckLockName = QStringLiteral("engine.lock");

QStringList storeCheckEntries(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs
                                     | QDir::NoDotAndDotDot);
}

// A kill between naming a save's temporary file and renaming it over the store leaves it
// behind: the store's name, a dot and six letters.
bool storeCheckIsCutShortSave(const QString &name)
{
    static const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z]{6}$").arg(QRegularExpression::escape(storeCheckFileName)));
    return temporary.match(name).hasMatch();
}

// Files beside the store other than those `allowed`.
void checkBesideStore(const QString &dataDirectory,
                      const std::function<bool(const QString &)> &allowed,
                      QStringList &problems)
{
    for (const QString &name : storeCheckEntries(dataDirectory)) {
        if (name != storeCheckFileName && name != storeCheckLockName && !allowed(name))
            problems.append(QStringLiteral("left beside the store: %1").arg(name));
    }
}

void checkStoreFile(const QString &dataDirectory, QStringList &problems)
{
    checkBesideStore(dataDirectory, &storeCheckIsCutShortSave, problems);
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
    const QStringList before = storeCheckEntries(paths.dataDirectory);
    outcome.saveCutShort = std::any_of(before.begin(), before.end(), &storeCheckIsCutShortSave);
    checkStoreFile(paths.dataDirectory, outcome.problems);
    test::ensureBridge(paths.dataDirectory);
    checkEffectFiles(paths.filesDirectory, outcome.problems);

    const StoreReadback stored = readBackStore();
    outcome.problems += stored.problems;
    // The engine removes what a save cut short left once it starts, so that kills do not pile
    // copies of the store up.
    checkBesideStore(
        paths.dataDirectory, [](const QString &) { return false; }, outcome.problems);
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
