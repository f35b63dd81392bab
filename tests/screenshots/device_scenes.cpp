/*
 * Photographs the fixture devices page in English and French: the details of stored devices, the
 * add dialog listing discovered devices, and the error a failed pairing leaves. Before the passes,
 * the engine is reset and the device store is emptied, then filled with three devices. After the
 * passes, posted replies are awaited, the store is emptied again and pairing is forgotten. Each
 * pass first forgets pairing, so both languages start from the same discovery state.
 */
#include "app_services/app_events.h"
#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/devices/fixture_device_details.h"
#include "pages/devices/fixture_devices.h"
#include "pages/library/library_list_page.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "support/page_window.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

// Builds a device's address as JSON text. `name` fills the service name, the name and the host
// name, and the port goes in through a second arg() so it stays an unquoted number. For example,
// name "Garden" and port 80 give "serviceName":"Garden._tcp.local.", "hostName":"Garden.local."
// and "port":80.
QString deviceScenesAddress(const char *type, const char *name, const char *ip, int port)
{
    return QStringLiteral(R"({"type":"%1","serviceName":"%2._tcp.local.","name":"%2",)"
                          R"("hostName":"%2.local.","ipAddress":"%3","port":%4})")
        .arg(QLatin1StringView(type), QLatin1StringView(name), QLatin1StringView(ip))
        .arg(port);
}

// Three paired devices: one with two warnings (shown first), one healthy, one that went away.
void deviceScenesStoreDevices()
{
    // The second device's display name holds angle brackets, quotes and a percent sign, while its
    // address uses a plain name.
    const FixtureDevice devices[] = {
        FixtureDevice(QStringLiteral("nanoleaf-77c0"),
                      QStringLiteral("Lines 77C0"),
                      QStringLiteral("NL59"),
                      18,
                      10,
                      0.8,
                      FixtureHealth_Warning({QStringLiteral("Firmware update available"),
                                             QStringLiteral("Panel 7 does not respond")}),
                      deviceScenesAddress("nanoleaf", "Lines 77C0", "192.168.1.64", 16021)),
        FixtureDevice(QStringLiteral("screenshot-desk"),
                      QStringLiteral("Desk <Strip> \"100%\""),
                      QStringLiteral("WLED 0.14.0"),
                      60,
                      42,
                      1.0,
                      FixtureHealth_Ok(),
                      deviceScenesAddress("wled", "Desk Strip", "192.168.1.23", 80)),
        FixtureDevice(QStringLiteral("screenshot-garden"),
                      QStringLiteral("Garden"),
                      QStringLiteral("WLED 0.13.3"),
                      150,
                      30,
                      0.5,
                      FixtureHealth_Unreachable(QStringLiteral("No answer from 192.168.1.90")),
                      deviceScenesAddress("wled", "Garden", "192.168.1.90", 80)),
    };
    // Each add is awaited before the next, so the store holds all three devices before any page is
    // built.
    for (const FixtureDevice &device : devices)
        test::await(device.add());
}

void deviceScenesRemoveDevices()
{
    // Every stored device is deleted, not only the three above, so the page shows exactly the set
    // this file stores.
    for (const FixtureDevice &device : test::await(FixtureDevice::all()))
        test::await(device.delete_());
}

AddFixtureDevicesDialog *deviceScenesOpenDialog(FixtureDevices *page)
{
    // The click returns no dialog. Instead, the dialog is found by waiting until one appears among
    // the descendants of the page's window.
    test::PageWindow::click(page->listPage()->createButton());
    AddFixtureDevicesDialog *dialog = nullptr;
    test::waitUntil([&] {
        dialog = page->window()->findChild<AddFixtureDevicesDialog *>();
        return dialog != nullptr;
    });
    return dialog;
}

} // namespace

void shootDevices(ScreenshotWriter &writer)
{
    test::ensureBridge();
    test::EngineControls::get().reset();
    deviceScenesRemoveDevices();
    deviceScenesStoreDevices();
    for (const char *language : {"en", "fr"}) {
        test::EngineControls::get().discoveryForgetPairing();
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        auto *page = new FixtureDevices;
        AppMaterial window(new AppEvents(page), QColor::fromRgba(AppTheme::baseBackground));
        window.resize(1000, 640);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the devices window was never exposed");
        // Each wait is followed by processEvents, so whatever the change just queued is handled
        // before the window is saved.
        test::waitUntil([&] { return page->details() != nullptr; });
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("devices_details") + suffix);

        AddFixtureDevicesDialog *dialog = deviceScenesOpenDialog(page);
        // The loop below indexes newItems() by row position. The two lists must therefore be in
        // the same order, with at least as many items as shown rows.
        test::waitUntil([&] { return dialog->shownRows().size() >= 3; });
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("devices_discovery") + suffix);

        // Only the Nanoleaf, which first asks to be put into pairing mode.
        const QList<AppCheckbox *> rows = dialog->shownRows();
        const QList<DiscoveredDevices::Item> items = dialog->devices().newItems();
        // Every row except the one with the skipped id is clicked, matching rows to items by
        // index.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (items[i]->result.id() != QStringLiteral("nanoleaf-4d2f"))
                test::PageWindow::click(rows[i]);
        }
        test::PageWindow::click(dialog->addButton());
        // The add fails at pairing and leaves the dialog in its error state, which is what the
        // third shot shows.
        test::waitUntil([&] { return dialog->state() == AddFixturesDialogState::showError; });
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("devices_pairing_failure") + suffix);
        // The dialog is closed with an empty result and posted events are delivered before the
        // window leaves scope at the end of the pass.
        if (AppDialog *panel = window.findChild<AppDialog *>())
            panel->closeWith(QVariant());
        test::deliverPostedEvents();
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    // Cleanup runs in this order: outstanding posted replies first, then every stored device, then
    // the pairing state.
    test::awaitPostedReplies();
    deviceScenesRemoveDevices();
    test::EngineControls::get().discoveryForgetPairing();
}
