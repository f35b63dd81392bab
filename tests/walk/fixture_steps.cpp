#include "l10n/app_localizations.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"

namespace {

// Opens the add-fixture dialog on the Fixtures tab, names the fixture and goes on to its
// devices; the dialog stays on that stage for the picture.
void fixtureStepsName(WalkUser &user, const QString &name)
{
    user.clickText(AppLocalizations::of().setting(2));
    user.clickText(AppLocalizations::of().fixture(2));
    user.clickNamed(QStringLiteral("create"));
    auto *dialog = user.waitFor<AddFixtureDialog>(QStringLiteral("the add-fixture dialog"));
    user.type(dialog->nameField()->editor(), name);
    user.click(dialog->nextButton());
    user.waitUntil(QStringLiteral("the device stage with its buttons"), [dialog] {
        return dialog->stage() == AddFixtureDialog::Stage::devices
            && WalkUser::isShown(dialog->skipButton()) && dialog->skipButton()->isEnabled();
    });
}

// No device is paired on a first start: the fixture is made without one, and listed.
void fixtureStepsSkipDevices(WalkUser &user, const QString &name)
{
    auto *dialog = user.waitFor<AddFixtureDialog>(QStringLiteral("the add-fixture dialog"));
    user.click(dialog->skipButton());
    user.waitForNoDialog();
    user.waitFor<AppListTile>(QStringLiteral("the row of ") + name,
                              [&](const AppListTile *row) { return row->text()->title() == name; });
}

QList<WalkStep> fixtureStepsAdd(const QString &stepName, const QString &name)
{
    return {
        {QStringLiteral("add-") + stepName,
         [name](WalkUser &user) {
             fixtureStepsName(user, name);
         }},
        {stepName,
         [name](WalkUser &user) {
             fixtureStepsSkipDevices(user, name);
         }},
    };
}

} // namespace

QList<WalkStep> fixtureSteps()
{
    return fixtureStepsAdd(QStringLiteral("fixture-left"), QStringLiteral("Walk Left"))
        + fixtureStepsAdd(QStringLiteral("fixture-right"), QStringLiteral("Walk Right"));
}
