/*
 * Keeps discovery reports as shared items, listed in order of first report and indexed by id, and
 * sorts them into new and paired by comparing ids with the paired set.
 */
#include "pages/devices/discovered_devices.h"

bool DiscoveredDevices::report(const FixtureResult &result)
{
    // The shared item is updated in place, so the list and any queue holding it see the new report
    // with no second entry.
    if (const Item known = find(result.id())) {
        known->result = result;
        return false;
    }
    // A newly reported device starts ticked.
    auto item = std::make_shared<FixtureDeviceItem>(FixtureDeviceItem{true, result});
    m_items.append(item);
    m_byId.insert(result.id(), item);
    return true;
}

void DiscoveredDevices::setPaired(const QList<FixtureDevice> &paired)
{
    // Replaces the whole set, so a device that was unpaired since the last call counts as new
    // again.
    m_paired.clear();
    for (const FixtureDevice &device : paired)
        m_paired.insert(device.id());
    m_pairedLoaded = true;
}

DiscoveredDevices::Item DiscoveredDevices::find(const QString &id) const
{
    return m_byId.value(id);
}

bool DiscoveredDevices::isNew(const Item &item) const
{
    return !m_paired.contains(item->result.id());
}

QList<DiscoveredDevices::Item> DiscoveredDevices::newItems() const
{
    QList<Item> items;
    for (const Item &item : m_items) {
        if (isNew(item))
            items.append(item);
    }
    return items;
}

QList<DiscoveredDevices::Item> DiscoveredDevices::ticked() const
{
    QList<Item> items;
    for (const Item &item : m_items) {
        if (item->selected && isNew(item))
            items.append(item);
    }
    return items;
}
