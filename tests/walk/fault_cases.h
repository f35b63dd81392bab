#pragma once

#include "fault_step.h"

#include <QList>

// The engine operations the walk's pages call, each with the action that calls it.
QList<FaultCase> faultCases();

// The operations of the library's tabs, of the settings' tabs, and of the scenes page and its
// editor.
QList<FaultCase> libraryFaultCases();
QList<FaultCase> settingsFaultCases();
QList<FaultCase> sceneFaultCases();
