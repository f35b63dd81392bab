#include "device_pairing.h"

#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_devices.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"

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
    AppCheckbox *row = nullptr;
    user.waitUntil(QStringLiteral("the device ") + QString::fromLatin1(walkPairedDeviceName)
                       + QStringLiteral(" found"),
                   [dialog, &id, &row] {
                       const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
                       const QList<AppCheckbox *> rows = dialog->shownRows();
                       for (qsizetype i = 0; i < items.size() && i < rows.size(); ++i) {
                           if (items[i]->result.id() == id && WalkUser::isShown(rows[i]))
                               row = rows[i];
                       }
                       return row != nullptr;
                   });
    // Every device found starts ticked: the walk's device alone stays ticked.
    const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
    const QList<AppCheckbox *> rows = dialog->shownRows();
    for (qsizetype i = 0; i < items.size() && i < rows.size(); ++i) {
        if (items[i]->selected != (rows[i] == row))
            user.click(rows[i]);
    }
    user.waitUntil(QStringLiteral("the walk's device alone to add"), [dialog, &id] {
        const QList<DiscoveredDevices::Item> ticked = dialog->devices().ticked();
        return ticked.size() == 1 && ticked.first()->result.id() == id
            && dialog->addButton()->isEnabled();
    });
    user.click(dialog->addButton());
    return dialog;
}
