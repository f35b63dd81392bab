#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "support/await.h"
#include "walk_steps.h"
#include "walk_user.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

void engineStepsRequire(bool holds, const char *what)
{
    if (!holds)
        throw std::runtime_error(what);
}

template<class Item>
std::optional<Item> engineStepsNamed(const QList<Item> &items, const QString &name)
{
    const auto found = std::find_if(
        items.begin(), items.end(), [&](const Item &item) { return item.name() == name; });
    return found == items.end() ? std::nullopt : std::optional<Item>(*found);
}

// Two fixtures in the engine, as the fixtures page will make them, for the steps that use them.
void engineStepsSeedFixtures(WalkUser &user)
{
    for (const QString &name : {QStringLiteral("Walk Left"), QStringLiteral("Walk Right")})
        test::await(Fixture::create(name).write());
    const QList<Fixture> fixtures = test::await(Fixture::all());
    engineStepsRequire(engineStepsNamed(fixtures, QStringLiteral("Walk Left"))
                           && engineStepsNamed(fixtures, QStringLiteral("Walk Right")),
                       "the engine does not list the two fixtures written");
    user.settle();
}

// What the walk made through the pages is in the engine as the user left it.
void engineStepsReadBack(WalkUser &)
{
    const auto scheme = engineStepsNamed(test::await(EffectColorScheme::readAll()),
                                         QStringLiteral("Walk Sunset"));
    engineStepsRequire(scheme.has_value(), "the colour scheme \"Walk Sunset\" is not stored");
    const auto &roles = scheme->roles();
    engineStepsRequire(
        std::any_of(roles.begin(),
                    roles.end(),
                    [](const auto &role) { return role.second == RgbColor(0xFF, 0x6A, 0x00); }),
        "the changed colour of \"Walk Sunset\" is not stored");

    const auto effectItem
        = engineStepsNamed(test::await(Effect::list()), QStringLiteral("Walk Pulse"));
    engineStepsRequire(effectItem.has_value(), "the effect \"Walk Pulse\" is not stored");
    const Effect effect = test::await(Effect::read(effectItem->id()));
    engineStepsRequire(effect.source().contains(QStringLiteral("// walk pulse")),
                       "the edited code of \"Walk Pulse\" is not stored");

    const auto mixItem
        = engineStepsNamed(test::await(EffectMix::list()), QStringLiteral("Walk Mix"));
    engineStepsRequire(mixItem.has_value(), "the effect mix \"Walk Mix\" is not stored");
    const EffectMix mix = test::await(EffectMix::read(mixItem->id()));
    engineStepsRequire(mix.layers().isEmpty() && !mix.sceneId() && !mix.fixtureId(),
                       "\"Walk Mix\" is not stored as a new library mix");
}

} // namespace

QList<WalkStep> engineSteps()
{
    return {
        {QStringLiteral("seed-fixtures"), &engineStepsSeedFixtures},
        {QStringLiteral("read-back"), &engineStepsReadBack},
    };
}
