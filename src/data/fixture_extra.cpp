#include "data/fixture_extra.h"

namespace FixtureExtra {

QFuture<quor::OrderedMap<QString, Fixture>> allMap()
{
    return Fixture::all().then([](const QList<Fixture> &fixtures) {
        quor::OrderedMap<QString, Fixture> byId;
        for (const Fixture &fixture : fixtures)
            byId.insert(fixture.id(), fixture);
        return byId;
    });
}

} // namespace FixtureExtra
