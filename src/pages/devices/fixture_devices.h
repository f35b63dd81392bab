#pragma once

#include "app_services/app_event_subscription.h"
#include "pages/devices/fixture_device_details.h"
#include "quor/api/fixture_device.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppIconButton;
class LibraryListPage;

// The Devices tab: the paired network devices beside the details of the selected one, with an
// add button that opens discovery and a delete button per row. The list is read again after
// every change and whenever the engine reports that a device's health changed; the selection
// is kept by id.
class FixtureDevices final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 250;
    static constexpr int headerHeight = 35;

    explicit FixtureDevices(QWidget *parent = nullptr);
    ~FixtureDevices() override;

    const QList<FixtureDevice> &devices() const { return m_devices; }
    const std::optional<FixtureDevice> &selectedDevice() const { return m_selectedDevice; }
    bool isLoaded() const { return m_loaded; }
    LibraryListPage *listPage() const { return m_page; }
    // Null while no device is shown.
    FixtureDeviceDetails *details() const { return m_details; }
    // The delete button of the device's row while the row is in view, or null.
    AppIconButton *deleteButton(const QString &id) const;

private:
    QCoro::Task<> refresh();
    void startRefresh();
    void startEventListener();
    void selectDevice(const QString &id);
    void showAddDialog();
    void deleteFixture(const FixtureDevice &device);
    void buildDeviceList();
    void buildDeviceDetails();
    std::optional<FixtureDevice> find(const QString &id) const;
    QList<QWidget *> rowWidgets(const QString &id);

    QList<FixtureDevice> m_devices;
    std::optional<FixtureDevice> m_selectedDevice;
    AppEventSubscription m_healthSubscription;
    bool m_loaded = false;
    LibraryListPage *m_page;
    QPointer<FixtureDeviceDetails> m_details;
};
