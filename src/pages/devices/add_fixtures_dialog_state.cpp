/*
 * Gives each dialog stage a text name made of an underscore-prefixed type name, a dot and the
 * stage's own name.
 */
#include "pages/devices/add_fixtures_dialog_state.h"

QString toString(AddFixturesDialogState state)
{
    const auto named = [](const char *name) {
        return QStringLiteral("_AddFixturesDialogState.") + QLatin1StringView(name);
    };
    switch (state) {
    case AddFixturesDialogState::selectFixtures:
        return named("selectFixtures");
    case AddFixturesDialogState::addingFixtures:
        return named("addingFixtures");
    case AddFixturesDialogState::showError:
        return named("showError");
    case AddFixturesDialogState::finished:
        return named("finished");
    }
    // Reached only for a value outside the four named stages, which then gets an empty name.
    return {};
}
