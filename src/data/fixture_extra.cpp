/*
 * Loads all fixtures in a coroutine and returns them as a future of a map keyed by fixture id.
 */
#include "data/fixture_extra.h"

#include "core/future_of_task.h"
#include "core/future_result.h"

namespace FixtureExtra {

namespace {

QCoro::Task<quor::OrderedMap<QString, Fixture>> readAllById()
{
    // Waits for the engine's fixture list without blocking the caller; the map is built only once
    // the list arrives.
    const QList<Fixture> fixtures = co_await resultOf(Fixture::all());
    quor::OrderedMap<QString, Fixture> byId;
    for (const Fixture &fixture : fixtures)
        byId.insert(fixture.id(), fixture);
    co_return byId;
}

} // namespace

QFuture<quor::OrderedMap<QString, Fixture>> allMap()
{
    return futureOf(readAllById());
}

} // namespace FixtureExtra
