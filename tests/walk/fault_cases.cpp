#include "fault_cases.h"

// Faults placed before the same walk step run in this order: the library's, the settings', the
// scenes', then the device's.
QList<FaultCase> faultCases()
{
    return libraryFaultCases() + settingsFaultCases() + sceneFaultCases() + deviceFaultCases();
}
