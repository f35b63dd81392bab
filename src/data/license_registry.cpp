/*
 * Keeps a process-wide list of collector functions and merges their notices into a fresh
 * LicenseData on each collect().
 */
#include "data/license_registry.h"

#include <utility>

namespace {

QList<LicenseRegistry::Collector> &collectors()
{
    // A function-local static, built on first use, so adding collectors never depends on static
    // initialisation order.
    static QList<LicenseRegistry::Collector> list;
    return list;
}

} // namespace

void LicenseRegistry::addCollector(Collector collector)
{
    collectors().append(std::move(collector));
}

LicenseData LicenseRegistry::collect()
{
    LicenseData data;
    for (const Collector &collector : collectors()) {
        for (const NoticesEntry &entry : collector())
            data.addLicense(entry);
    }
    data.sortPackages();
    return data;
}

void LicenseRegistry::clearCollectors()
{
    collectors().clear();
}
