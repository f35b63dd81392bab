#pragma once

#include <QString>
#include <QStringList>

namespace kill_safety {

struct CheckPaths
{
    QString dataDirectory;
    QString filesDirectory;
    QString journalPath;
};

struct CheckOutcome
{
    QStringList problems;
    // The change the kill came between handing to the engine and its answer; empty without one.
    QString changeInProgress;
    // The store holds that change.
    bool changeStored = false;
    // A save was cut short after its temporary file got its name, and left it beside the store.
    bool saveCutShort = false;
};

// Looks at what a kill left: the store's file is whole JSON, nothing is set aside or left
// behind beside it but the temporary file of a save cut short, which the engine removes when it
// starts, the effect files to import read back, and the engine, started on the store, shows every
// item readable and the state of the last completed change (or of the change in progress).
// Starts the bridge on the data folder.
CheckOutcome checkStoreAfterKill(const CheckPaths &paths);

} // namespace kill_safety
