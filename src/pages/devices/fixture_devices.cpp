/*
 * Shows the paired devices as a list page with a details pane beside it. Every read of the list
 * goes through refresh, which starts on construction, on a health-change event, after the add
 * dialog finishes, after a delete and after a saved brightness. refresh keeps the chosen device by
 * id or falls back to the first one, then rebuilds the list and updates the pane. A single details
 * pane is created once and then takes each newly chosen record through setDevice.
 */
#include "pages/devices/fixture_devices.h"

#include "app_services/app_events.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_health_icon.h"
#include "pages/library/library_list_page.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QTimer>

namespace {

const Logger &fixtureDevicesLog()
{
    return Logger::get(QStringLiteral("kelvora.fixture_devices"));
}

// Object name given to every row's delete button, so deleteButton can find it among the row's
// children.
const char *const fixtureDevicesDeleteButtonName = "deleteFixtureDevice";

} // namespace

FixtureDevices::FixtureDevices(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_page = new LibraryListPage({.title = l10n.device(2),
                                  .listWidth = listWidth,
                                  .placeholder = QString(),
                                  .importable = false,
                                  .headerHeight = headerHeight,
                                  .editorInPanel = true,
                                  .showsLoading = true},
                                 fixtureDevicesLog(),
                                 this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->setRowBuilders([this](const LibraryListEntry &entry) { return rowWidgets(entry.id); },
                           {});
    connect(m_page, &LibraryListPage::rowTapped, this, &FixtureDevices::selectDevice);
    connect(m_page, &LibraryListPage::createRequested, this, &FixtureDevices::showAddDialog);

    // Listening waits for the first frame, as the events' provider is found through the parents.
    QTimer::singleShot(0, this, &FixtureDevices::startEventListener);
    startRefresh();
}

FixtureDevices::~FixtureDevices() = default;

AppIconButton *FixtureDevices::deleteButton(const QString &id) const
{
    AppListTile *row = m_page->row(id);
    return row ? row->findChild<AppIconButton *>(QLatin1StringView(fixtureDevicesDeleteButtonName))
               : nullptr;
}

void FixtureDevices::startEventListener()
{
    AppEvents *events = nullptr;
    try {
        // Without an events provider the page still works, but it is not refreshed when a device's
        // health changes.
        events = AppEvents::of(this);
    } catch (const std::logic_error &e) {
        fixtureDevicesLog().warning(
            QStringLiteral("Device health changes are not followed: no application events"),
            LogError::fromException(e));
        return;
    }
    m_healthSubscription = events->listen(this, [this](const AppEvent &event) {
        if (event.is<AppEvent_FixtureDeviceHealthChanged>())
            startRefresh();
    });
}

void FixtureDevices::startRefresh()
{
    // Run through the page, which is given the error text to use if the read fails.
    m_page->run(refresh(), QStringLiteral("The fixture devices could not be read"));
}

QCoro::Task<> FixtureDevices::refresh()
{
    QPointer<FixtureDevices> self(this);
    QList<FixtureDevice> devices = co_await resultOf(FixtureDevice::all());
    // The page may have been destroyed while the list was being read.
    if (!self)
        co_return;
    // The chosen id is taken before the list is replaced, so the same device can be looked up in
    // the new list.
    const std::optional<QString> selectedId
        = self->m_selectedDevice ? std::optional(self->m_selectedDevice->id()) : std::nullopt;
    self->m_devices = std::move(devices);
    self->m_loaded = true;
    // For example, with devices A and B and A chosen, a new list of B and C chooses B, and an
    // empty list chooses none.
    if (self->m_devices.isEmpty())
        self->m_selectedDevice.reset();
    else if (const std::optional<FixtureDevice> same
             = selectedId ? self->find(*selectedId) : std::nullopt)
        self->m_selectedDevice = same;
    else
        self->m_selectedDevice = self->m_devices.first();
    self->buildDeviceList();
    self->buildDeviceDetails();
}

std::optional<FixtureDevice> FixtureDevices::find(const QString &id) const
{
    for (const FixtureDevice &device : m_devices) {
        if (device.id() == id)
            return device;
    }
    return std::nullopt;
}

void FixtureDevices::selectDevice(const QString &id)
{
    if (const std::optional<FixtureDevice> device = find(id)) {
        m_selectedDevice = device;
        m_page->setSelectedId(id);
        buildDeviceDetails();
    }
}

void FixtureDevices::showAddDialog()
{
    const QSize size = window()->size();
    showAddFixtureDevicesDialog(
        this,
        [self = QPointer<FixtureDevices>(this)] {
            if (self)
                self->startRefresh();
        },
        0.9 * size.height(),
        0.5 * size.width());
}

void FixtureDevices::deleteFixture(const FixtureDevice &device)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QPointer<FixtureDevices> self(this);
    m_page->confirm(
        {.title = l10n.deleteLabel() + QLatin1Char(' ') + l10n.fixture(1) + QLatin1Char('?'),
         .confirmLabel = l10n.deleteLabel(),
         .confirmStyle = AppButtonStyle::destructive,
         .text = l10n.areYouSureYouWantToDeleteThisFixture()},
        [self, device]() -> QCoro::Task<> {
            co_await resultOf(device.delete_());
            if (self)
                self->startRefresh();
        },
        QStringLiteral("A fixture device could not be deleted"));
}

void FixtureDevices::buildDeviceList()
{
    QList<LibraryListEntry> entries;
    entries.reserve(m_devices.size());
    for (const FixtureDevice &device : std::as_const(m_devices))
        entries.append({device.id(), device.name(), device.model()});
    m_page->setSelectedId(m_selectedDevice ? std::optional(m_selectedDevice->id()) : std::nullopt);
    m_page->setEntries(entries);
}

QList<QWidget *> FixtureDevices::rowWidgets(const QString &id)
{
    const std::optional<FixtureDevice> device = find(id);
    // An id that is no longer in the list gets a row with no extra widgets.
    if (!device)
        return {};
    QList<QWidget *> widgets;
    // When forHealth gives no icon, only the delete button is added.
    if (AppIcon *health = FixtureHealthIcon::forHealth(device->health()))
        widgets.append(health);
    auto *remove = new AppIconButton(new AppIcon(MaterialIcons::remove));
    remove->setObjectName(QLatin1StringView(fixtureDevicesDeleteButtonName));
    remove->setCursor(Qt::PointingHandCursor);
    connect(
        remove, &AppIconButton::clicked, this, [this, device = *device] { deleteFixture(device); });
    widgets.append(remove);
    return widgets;
}

void FixtureDevices::buildDeviceDetails()
{
    if (!m_selectedDevice) {
        m_page->setEditor(nullptr);
        return;
    }
    if (m_details) {
        // The existing pane is reused; setDevice sends any waiting brightness edit to the device
        // it was made on.
        m_details->setDevice(*m_selectedDevice);
        return;
    }
    auto *details = new FixtureDeviceDetails(*m_selectedDevice);
    connect(
        details, &FixtureDeviceDetails::maxBrightnessSaved, this, &FixtureDevices::startRefresh);
    m_details = details;
    m_page->setEditor(details);
}
