#pragma once

#include "pages/devices/fixture_device_item.h"
#include "quor/api/fixture_device.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

// What discovery has reported, one item per device in the order of its first report, and
// which of them are new: not among the paired devices. Until the paired devices are known every
// reported device counts as new.
class DiscoveredDevices final
{
public:
    using Item = std::shared_ptr<FixtureDeviceItem>;

    // Takes a report: a device reported again keeps its place and tick and takes the newest
    // report. True when the device is new to the list.
    bool report(const FixtureResult &result);
    void setPaired(const QList<FixtureDevice> &paired);
    bool pairedLoaded() const { return m_pairedLoaded; }

    const QList<Item> &all() const { return m_items; }
    Item find(const QString &id) const;
    bool isNew(const Item &item) const;
    QList<Item> newItems() const;
    // The new devices that are ticked, in list order.
    QList<Item> ticked() const;

private:
    QList<Item> m_items;
    QHash<QString, Item> m_byId;
    QSet<QString> m_paired;
    bool m_pairedLoaded = false;
};
