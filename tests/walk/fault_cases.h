#pragma once

#include "fault_step.h"

#include <QList>

// The engine operations the walk's pages call, each with the action that calls it.
QList<FaultCase> faultCases();

// The operations of the library's tabs, of the settings' tabs, of the scenes page and its
// editor, and of a paired device.
QList<FaultCase> libraryFaultCases();
QList<FaultCase> settingsFaultCases();
QList<FaultCase> sceneFaultCases();
QList<FaultCase> deviceFaultCases();
