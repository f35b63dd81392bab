#pragma once

#include "fault_step.h"

#include <QList>

// The engine operations the walk's pages call, each with the action that calls it.
QList<FaultCase> faultCases();
