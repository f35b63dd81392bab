/*
 * Drives the application as a user would, to pair the walk's device and then map it into a
 * fixture. Every step waits on a condition over the widgets before it goes on. walkPairDevice
 * builds on walkStartPairing, which opens the add-devices dialog from the tab that walkDevicesTab
 * opens. walkMapDevice needs the details that walkMappingOf returns, and it picks the device
 * through walkTickDevice.
 */
#include "device_pairing.h"

#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/add_mapped_device_dialog.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixture_device_list.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"

namespace {

// The shown row of the device with this id, if the dialog lists it.
AppCheckbox *shownRowOf(AddFixtureDevicesDialog *dialog, const QString &id)
{
    // Items and rows are paired by index, so the dialog's new items must line up with its shown
    // rows, and the loop stops at the shorter list. A device that is listed but whose row is
    // hidden counts as absent and gives null.
    const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
    const QList<AppCheckbox *> rows = dialog->shownRows();
    for (qsizetype i = 0; i < items.size() && i < rows.size(); ++i) {
        if (items[i]->result.id() == id && WalkUser::isShown(rows[i]))
            return rows[i];
    }
    return nullptr;
}

} // namespace

FixtureDevices *walkDevicesTab(WalkUser &user)
{
    user.clickText(AppLocalizations::of().setting(2));
    user.clickText(AppLocalizations::of().device(2));
    return user.waitFor<FixtureDevices>(QStringLiteral("the devices tab"));
}

AddFixtureDevicesDialog *walkStartPairing(WalkUser &user)
{
    walkDevicesTab(user);
    user.clickNamed(QStringLiteral("create"));
    auto *dialog = user.waitFor<AddFixtureDevicesDialog>(QStringLiteral("the add-devices dialog"));
    const QString id = QString::fromLatin1(walkPairedDeviceId);
    user.waitUntil(QStringLiteral("the device ") + QString::fromLatin1(walkPairedDeviceName)
                       + QStringLiteral(" found"),
                   [dialog, &id] { return shownRowOf(dialog, id) != nullptr; });
    // Every device found starts ticked, and the search goes on while the dialog is open: each
    // other device is unticked as it shows up, until the walk's device alone is ticked.
    user.waitUntil(QStringLiteral("the walk's device alone to add"), [&user, dialog, &id] {
        const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
        const QList<AppCheckbox *> rows = dialog->shownRows();
        const AppCheckbox *row = shownRowOf(dialog, id);
        for (qsizetype i = 0; i < items.size() && i < rows.size(); ++i) {
            // A row needs a click when its item's ticked state differs from whether it is the
            // walk's row. Each check clicks at most one row and returns false, so the next check
            // sees the state after that click. With three devices all ticked and the walk's at
            // index 1, the first check unticks row 0, the second unticks row 2, and the third gets
            // through the loop.
            if (items[i]->selected != (rows[i] == row)) {
                user.click(rows[i]);
                return false;
            }
        }
        // Getting through the loop does not end the wait by itself: the dialog's own ticked list
        // must hold the walk's device alone, and Add must be enabled.
        const QList<DiscoveredDevices::Item> ticked = dialog->devices().ticked();
        return ticked.size() == 1 && ticked.first()->result.id() == id
            && dialog->addButton()->isEnabled();
    });
    user.click(dialog->addButton());
    return dialog;
}

void walkPairDevice(WalkUser &user)
{
    AddFixtureDevicesDialog *dialog = walkStartPairing(user);
    user.waitUntil(QStringLiteral("the device added"), [dialog] {
        // The dialog must have added exactly one device, so a second device slipping through the
        // ticks fails the wait.
        return dialog->state() == AddFixturesDialogState::finished && dialog->added() == 1;
    });
    user.click(dialog->finishButton());
    user.waitForNoDialog();
}

void walkTickDevice(WalkUser &user, FixtureDeviceList *list)
{
    // The index stays -1 until a check finds the device shown. When several entries match, the
    // last index wins.
    qsizetype index = -1;
    user.waitUntil(QStringLiteral("the walk's device offered"), [list, &index] {
        const QList<FixtureDevice> &devices = list->devices();
        for (qsizetype i = 0; i < devices.size() && i < list->checkboxes().size(); ++i) {
            if (devices[i].id() == QLatin1StringView(walkPairedDeviceId)
                && WalkUser::isShown(list->checkboxes()[i]))
                index = i;
        }
        return index >= 0;
    });
    user.click(list->checkboxes()[index]);
}

FixtureDetails *walkMappingOf(WalkUser &user, const QString &name)
{
    user.clickText(AppLocalizations::of().setting(2));
    user.clickText(AppLocalizations::of().fixture(2));
    auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
    // When several fixtures carry the name, the last one in the list gives the id. An empty id
    // means none has been found yet, and the check fails.
    QString id;
    user.waitUntil(QStringLiteral("the row of ") + name, [page, &name, &id] {
        for (const Fixture &fixture : page->fixtureList()) {
            if (fixture.name() == name)
                id = fixture.id();
        }
        const AppListTile *row = id.isEmpty() ? nullptr : page->listPage()->row(id);
        return row && WalkUser::isShown(row);
    });
    // The row is clicked only when no fixture, or another fixture, is selected.
    if (!page->selectedFixture() || page->selectedFixture()->id() != id)
        user.click(page->listPage()->row(id));
    user.waitUntil(QStringLiteral("the mapping of ") + name, [page, &id] {
        const FixtureDetails *details = page->details();
        // Waits until the details show this fixture and its add button is shown, since
        // walkMapDevice clicks that button next.
        return details && details->stripFixture().fixture().id() == id
            && WalkUser::isShown(details->addButton());
    });
    return page->details();
}

void walkMapDevice(WalkUser &user, FixtureDetails *details)
{
    user.click(details->addButton());
    auto *dialog
        = user.waitFor<AddMappedDeviceDialog>(QStringLiteral("the add-mapped-device dialog"));
    walkTickDevice(user, dialog->deviceList());
    // Ticking the device is expected to enable Add, and this wait covers the delay before it does.
    user.waitUntil(QStringLiteral("a device to map"),
                   [dialog] { return dialog->addButton()->isEnabled(); });
    user.click(dialog->addButton());
    user.waitForNoDialog();
}
