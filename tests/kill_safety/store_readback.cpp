/*
 * Rebuilds a StoreModel from what the running engine lists and reads. Problems are collected
 * instead of stopping the read: readBackItem wraps each read, so an unreadable item is reported
 * and the rest are still read. readBackStore reads five sections in turn, each under its own wrap,
 * so a failing list call costs only that section. Effects, and the effect copies held in mixes and
 * scenes, are checked against effectSourceFor with the program that loopEffectProgram returns.
 */
#include "store_readback.h"

#include "quor/api/effect.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/scene.h"
#include "support/await.h"

#include <exception>

namespace kill_safety {

namespace {

// A std::exception thrown by `read` becomes a problem of the form "<what> cannot be read:
// <message>"; exceptions of any other kind pass through.
template<class Read>
void readBackItem(StoreReadback &out, const QString &what, Read read)
{
    try {
        read();
    } catch (const std::exception &e) {
        out.problems.append(
            QStringLiteral("%1 cannot be read: %2").arg(what, QString::fromUtf8(e.what())));
    }
}

void readBackEffects(StoreReadback &out)
{
    const QString program = loopEffectProgram();
    for (const EffectItem &item : test::await(Effect::list())) {
        // The list call sits outside this wrap, so only a failed read of this one effect is
        // recorded here.
        readBackItem(out, QStringLiteral("effect ") + item.id(), [&] {
            const Effect effect = test::await(Effect::read(item.id()));
            // The name from the listing must equal the name the full read returns.
            if (effect.name() != item.name())
                out.problems.append(QStringLiteral("effect %1 is listed as %2 but reads as %3")
                                        .arg(item.id(), item.name(), effect.name()));
            if (effect.source() != effectSourceFor(effect.name(), program))
                out.problems.append(QStringLiteral("effect %1 (%2) holds another source")
                                        .arg(item.id(), effect.name()));
            // Keyed by the id the read returns, and inserted even when a check above found a
            // problem.
            out.model.effects.insert(effect.id(), effect.name());
        });
    }
}

// The name of the one effect copy `mix` plays, checked against its source; "-" without one.
QString readBackCopyName(StoreReadback &out, const EffectMix &mix, const QString &holder)
{
    // Only the first layer is looked at; an empty mix, or a first layer without an effect, gives
    // "-".
    if (mix.layers().isEmpty() || !mix.layers().front().effect())
        return QStringLiteral("-");
    const Effect &copy = *mix.layers().front().effect();
    if (copy.source() != effectSourceFor(copy.name(), loopEffectProgram()))
        out.problems.append(
            QStringLiteral("the copy %1 in %2 holds another source").arg(copy.name(), holder));
    return copy.name();
}

void readBackScenes(StoreReadback &out)
{
    for (const SceneItem &item : test::await(Scene::list())) {
        // If the read throws, nothing about this scene goes into the model.
        readBackItem(out, QStringLiteral("scene %1").arg(item.id()), [&] {
            const Scene scene = test::await(Scene::read(item.id()));
            out.model.scenes.append({scene.id(), scene.name()});
            for (const auto &[fixtureId, state] : scene.fixtures()) {
                const EffectMix *mix = scene.effectMixes().find(fixtureId);
                const QString holder = QStringLiteral("scene %1").arg(scene.id());
                // operator[] creates the scene's entry only when it has a fixture, so a scene with
                // no fixtures has no entry in sceneFixtures.
                out.model.sceneFixtures[scene.id()].insert(
                    fixtureId, mix ? readBackCopyName(out, *mix, holder) : QStringLiteral("-"));
            }
        });
    }
}

void readBackMixes(StoreReadback &out)
{
    for (const EffectMixItem &item : test::await(EffectMix::list())) {
        readBackItem(out, QStringLiteral("effect mix ") + item.id(), [&] {
            const EffectMix mix = test::await(EffectMix::read(item.id()));
            out.model.mixes.insert(mix.id(), readBackCopyName(out, mix, mix.id()));
        });
    }
}

void readBackFixtures(StoreReadback &out)
{
    // One all() call with no wrap per item, so a failure loses the whole section through
    // readBackStore's wrap.
    for (const Fixture &fixture : test::await(Fixture::all()))
        out.model.fixtures.insert(fixture.id(), fixture.name());
}

void readBackDevices(StoreReadback &out)
{
    // Read the same way as the fixtures: one call for all of them, so one failure loses the whole
    // section.
    for (const FixtureDevice &device : test::await(FixtureDevice::all()))
        out.model.devices.insert(device.id(), device.name());
}

} // namespace

StoreReadback readBackStore()
{
    StoreReadback out;
    // Each section has its own wrap, so a failure in one does not stop the sections after it.
    readBackItem(out, QStringLiteral("the effect list"), [&] { readBackEffects(out); });
    readBackItem(out, QStringLiteral("the scene list"), [&] { readBackScenes(out); });
    readBackItem(out, QStringLiteral("the paired devices"), [&] { readBackDevices(out); });
    readBackItem(out, QStringLiteral("the fixtures"), [&] { readBackFixtures(out); });
    readBackItem(out, QStringLiteral("the effect mixes"), [&] { readBackMixes(out); });
    return out;
}

QString loopEffectProgram()
{
    // Taken from the source a newly created Effect carries, so it follows whatever Effect::create
    // puts there.
    return Effect::create().source();
}

} // namespace kill_safety
