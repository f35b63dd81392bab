#pragma once

#include "data/license_data.h"
#include "data/notices_entry.h"

#include <QList>

#include <functional>

// The application-wide list of notice collectors; the notices page asks it for all notices.
class LicenseRegistry final
{
public:
    // Returns the collector's notices; throws when they cannot be collected.
    using Collector = std::function<QList<NoticesEntry>()>;

    static void addCollector(Collector collector);
    // Runs every collector in the order added and folds their notices in arrival order, with
    // the packages sorted at the end. Throws the first collector's failure.
    static LicenseData collect();
    // Only for tests.
    static void clearCollectors();
};
