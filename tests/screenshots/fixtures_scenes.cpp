/*
 * Seeds the engine with three devices and two fixtures. It then photographs the Settings page's
 * fixtures tab and the first two steps of the add-fixture dialog in English and French. Stored
 * fixtures and devices are deleted before seeding and again after the shots. Within each language
 * the steps run in a fixed order: the details shot, then the create button opens the dialog, a
 * name is typed, Next is pressed and two devices are checked.
 */
#include "l10n/app_localizations.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/fixture_details.h"
#include "pages/fixtures/fixture_device_list.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/library_list_page.h"
#include "pages/settings/settings.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_text_box.h"
#include "widgets/tab_controller.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

FixtureDevice
fixturesSceneDevice(const QString &id, const QString &name, const QString &model, int lights)
{
    // Every device gets the same 60 and 1.0, a healthy state and an empty final string.
    return FixtureDevice(id, name, model, lights, 60, 1.0, FixtureHealth_Ok(), QString());
}

MappedDevice fixturesSceneMapping(const QString &device, quint64 start, quint64 end, bool flipped)
{
    // Maps the span from start to end on one row. For the desk, 12 and 48 give Rect(12, 0, 36, 1)
    // and Rect(0, 0, 36, 1).
    return MappedDevice(
        device, Rect(start, 0, end - start, 1), Rect(0, 0, end - start, 1), flipped, false);
}

// Three paired devices and two fixtures, the first mapped over parts of all three.
void fixturesScenePrepare()
{
    // Existing fixtures are deleted first and then devices, so the lists hold only this scene's
    // entries.
    for (const Fixture &fixture : test::await(Fixture::all()))
        test::await(fixture.delete_());
    for (const FixtureDevice &device : test::await(FixtureDevice::all()))
        test::await(device.delete_());
    const QList<FixtureDevice> devices{
        fixturesSceneDevice(QStringLiteral("scene-shelf"),
                            QStringLiteral("Shelf Strip"),
                            QStringLiteral("WLED"),
                            120),
        fixturesSceneDevice(QStringLiteral("scene-canvas"),
                            QStringLiteral("Canvas"),
                            QStringLiteral("Nanoleaf Canvas"),
                            9),
        fixturesSceneDevice(
            QStringLiteral("scene-desk"), QStringLiteral("<b>Desk</b> edge"), QString(), 60)};
    // Each device is added and awaited in turn.
    for (const FixtureDevice &device : devices)
        test::await(device.add());
    const QList<MappedDevice> stage{
        fixturesSceneMapping(QStringLiteral("scene-shelf"), 0, 60, false),
        fixturesSceneMapping(QStringLiteral("scene-canvas"), 0, 9, true),
        fixturesSceneMapping(QStringLiteral("scene-desk"), 12, 48, false)};
    // The stage's 105 equals the summed mapped widths, 60 + 9 + 36. The spare fixture has 0 and no
    // mappings.
    test::await(Fixture(QStringLiteral("scene-stage"), QStringLiteral("Stage Wall"), 105, 1, stage)
                    .write());
    test::await(Fixture(QStringLiteral("scene-spare"), QStringLiteral("Spare"), 0, 1, {}).write());
}

} // namespace

void shootFixtures(ScreenshotWriter &writer)
{
    test::ensureBridge();
    // The engine's controls are reset before the seeding.
    test::EngineControls::get().reset();
    fixturesScenePrepare();
    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        auto *settings = new Settings;
        // With a zero animation duration, the switch to tab 1 below takes effect without a
        // transition.
        settings->tabController()->setAnimationDuration(0);
        // The window is local to the loop body, so each language builds a new Settings page.
        AppMaterial window(settings, QColor::fromRgba(AppTheme::baseBackground));
        window.resize(1100, 640);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the settings window was never exposed");
        settings->tabController()->setIndex(1);
        Fixtures *fixtures = nullptr;
        test::waitUntil([&] {
            fixtures = qobject_cast<Fixtures *>(settings->currentContent());
            // Waits until tab 1's content is the Fixtures page and its details show a third
            // mapping row.
            return fixtures && fixtures->details() && fixtures->details()->mappingRow(2);
        });
        // Pending replies and events are flushed so the shot shows settled content.
        test::awaitPostedReplies();
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("fixtures_details") + suffix);

        QTest::mouseClick(fixtures->listPage()->createButton(), Qt::LeftButton);
        AddFixtureDialog *dialog = nullptr;
        // The dialog is found by searching the window's children until one appears.
        test::waitUntil(
            [&] { return (dialog = window.findChild<AddFixtureDialog *>()) != nullptr; });
        QTest::keyClicks(dialog->nameField()->editor(), QStringLiteral("Kitchen"));
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("fixtures_add_fixture_name") + suffix);

        QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
        // Waits for one checkbox per seeded device, then checks the third and then the first.
        test::waitUntil([&] { return dialog->deviceList()->checkboxes().size() == 3; });
        for (int index : {2, 0})
            QTest::mouseClick(dialog->deviceList()->checkboxes().at(index), Qt::LeftButton);
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("fixtures_add_fixture_devices") + suffix);
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    // Removes everything this scene stored, fixtures before devices as at the start.
    for (const Fixture &fixture : test::await(Fixture::all()))
        test::await(fixture.delete_());
    for (const FixtureDevice &device : test::await(FixtureDevice::all()))
        test::await(device.delete_());
}
