#pragma once

#include <QString>

// The stages of the add-devices dialog, in the order a user meets them.
enum class AddFixturesDialogState {
    selectFixtures,
    addingFixtures,
    showError,
    finished,
};

QString toString(AddFixturesDialogState state);
