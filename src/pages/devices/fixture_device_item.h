#pragma once

#include "quor/api/fixture_discovery.h"

// One discovered device with its tick. The queue of devices to pair shares the item with the
// list, so a device still queued is paired with the newest report of it.
struct FixtureDeviceItem final
{
    bool selected = true;
    FixtureResult result;
};
