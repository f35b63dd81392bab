/*
 * Checks, through the engine's API rather than the pages, that what earlier walk steps made is
 * stored as the user left it; this runs as a single walk step named read-back. Each engine call is
 * awaited. Each failed check throws a runtime_error carrying its message, which ends the step at
 * the first mismatch.
 */
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "walk_steps.h"
#include "walk_user.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Turns a failed check into an exception whose message names what is missing.
void engineStepsRequire(bool holds, const char *what)
{
    if (!holds)
        throw std::runtime_error(what);
}

template<class Item>
std::optional<Item> engineStepsNamed(const QList<Item> &items, const QString &name)
{
    // Returns a copy of the first item with exactly this name, or nothing when none has it.
    const auto found = std::find_if(
        items.begin(), items.end(), [&](const Item &item) { return item.name() == name; });
    return found == items.end() ? std::nullopt : std::optional<Item>(*found);
}

// What the walk made through the pages is in the engine as the user left it.
void engineStepsReadBack(WalkUser &)
{
    const auto scheme = engineStepsNamed(test::await(EffectColorScheme::readAll()),
                                         QStringLiteral("Walk Sunset"));
    engineStepsRequire(scheme.has_value(), "the colour scheme \"Walk Sunset\" is not stored");
    // Roles are pairs whose second member is the colour; the check passes if any one role holds
    // the walk's colour.
    const auto &roles = scheme->roles();
    engineStepsRequire(
        std::any_of(roles.begin(),
                    roles.end(),
                    [](const auto &role) { return role.second == RgbColor(0xFF, 0x6A, 0x00); }),
        "the changed colour of \"Walk Sunset\" is not stored");

    const auto effectItem
        = engineStepsNamed(test::await(Effect::list()), QStringLiteral("Walk Pulse"));
    engineStepsRequire(effectItem.has_value(), "the effect \"Walk Pulse\" is not stored");
    // The listed item gives only the id, so the effect is read in full to get its source, which
    // must contain the marker comment.
    const Effect effect = test::await(Effect::read(effectItem->id()));
    engineStepsRequire(effect.source().contains(QStringLiteral("// walk pulse")),
                       "the edited code of \"Walk Pulse\" is not stored");

    const auto mixItem
        = engineStepsNamed(test::await(EffectMix::list()), QStringLiteral("Walk Mix"));
    engineStepsRequire(mixItem.has_value(), "the effect mix \"Walk Mix\" is not stored");
    const EffectMix mix = test::await(EffectMix::read(mixItem->id()));
    // With no layers, no scene and no fixture, the mix stands alone in the library and is not
    // attached to a scene or a fixture.
    engineStepsRequire(mix.layers().isEmpty() && !mix.sceneId() && !mix.fixtureId(),
                       "\"Walk Mix\" is not stored as a new library mix");

    const QList<Fixture> fixtures = test::await(Fixture::all());
    const auto left = engineStepsNamed(fixtures, QStringLiteral("Walk Left"));
    const auto right = engineStepsNamed(fixtures, QStringLiteral("Walk Right"));
    engineStepsRequire(left && right,
                       "the fixtures \"Walk Left\" and \"Walk Right\" are not stored");

    const QList<SceneItem> scenes = test::await(Scene::list());
    // Exactly one scene must be stored, so a leftover or duplicated scene fails here.
    engineStepsRequire(scenes.size() == 1 && scenes.first().name() == u"Walk Scene",
                       "the scenes stored are not \"Walk Scene\" alone");
    const Scene scene = test::await(Scene::read(scenes.first().id()));
    engineStepsRequire(scene.fixtures().contains(left->id())
                           && scene.fixtures().contains(right->id()),
                       "\"Walk Scene\" does not hold both fixtures");
    // The scene's mixes are looked up by fixture id. The left fixture's mix must have exactly one
    // layer, whose effect is named Walk Pulse. The right fixture's mix is not checked.
    const EffectMix *leftMix = scene.effectMixes().find(left->id());
    engineStepsRequire(leftMix && leftMix->layers().size() == 1
                           && leftMix->layers().first().effect()
                           && leftMix->layers().first().effect()->name() == u"Walk Pulse",
                       "\"Walk Left\" does not run \"Walk Pulse\" in \"Walk Scene\"");

    const QList<MidiBinding> bindings = test::await(MidiBinding::list());
    // There must be exactly one binding, and it must activate this scene on note 60.
    engineStepsRequire(bindings.size() == 1
                           && bindings.first().action()
                               == MidiAction(MidiAction_ActivateScene(scene.id()))
                           && bindings.first().event().note() == 60,
                       "the note is not bound to \"Walk Scene\"");
    engineStepsRequire(test::await(Scene::activeSceneId()) == scene.id(),
                       "\"Walk Scene\" is not the active scene");
}

} // namespace

QList<WalkStep> engineSteps()
{
    return {
        {QStringLiteral("read-back"), &engineStepsReadBack},
    };
}
