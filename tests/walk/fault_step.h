#pragma once

#include "walk_step.h"

#include <QList>
#include <QString>

#include <functional>

class WalkUser;

// How an operation is made to fail: its reply scripted as an error, as a panic or as a malformed
// reply, or the engine's store left unable to save what the operation changes.
enum class FaultKind { error, panic, malformed, unwritableStore };

// An engine operation that a page calls while the walk performs one action, made to fail once of
// each of its kinds just before the walk step named `before`, which then proves the page still
// works by doing its own action.
struct FaultCase final
{
    // The operation's export suffix, e.g. "effect__effect_create".
    const char *operation;
    // The user's action, where one operation serves several ("rename").
    QString what;
    // The walk step the faults go before.
    QString before;
    // What the page logs when the operation fails: it names the action.
    QString logged;
    // The user's action that calls the operation.
    std::function<void(WalkUser &)> provoke;
    // Brings the page back to where `provoke` began, once the failure is logged.
    std::function<void(WalkUser &)> recover = {};
    // Brings the user to where `provoke` begins before the fault is scripted, where getting
    // there calls the operation too (opening a tab that reads what it shows).
    std::function<void(WalkUser &)> prepare = {};
    QList<FaultKind> kinds = {FaultKind::error, FaultKind::panic, FaultKind::malformed};
};

// `steps` with the steps of every case's faults before the step each case names. Every outcome
// goes into a table of operations by fault kinds, written to `report` after each case.
QList<WalkStep>
withFaults(const QList<WalkStep> &steps, const QList<FaultCase> &cases, const QString &report);
