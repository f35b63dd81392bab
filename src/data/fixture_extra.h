#pragma once

#include "quor/api/fixture.h"
#include "quor/ordered_map.h"

#include <QFuture>
#include <QString>

namespace FixtureExtra {

// Every stored fixture by id, in the engine's order; a later fixture with the same id replaces
// an earlier one. Fails as Fixture::all does.
QFuture<quor::OrderedMap<QString, Fixture>> allMap();

} // namespace FixtureExtra
