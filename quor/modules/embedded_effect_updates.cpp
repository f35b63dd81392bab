/*
 * Keeps one updater per holder of embedded effect copies in a mutex-guarded map. It builds an
 * updated copy that keeps its own id, origin and matching parameter values. For a library effect
 * it runs the mixes' updater and then the scenes' updater inside one store save.
 */
#include "modules/embedded_effect_updates.h"

#include "engine_ops.h"
#include "runtime/errors.h"
#include "state/store.h"

#include <map>
#include <mutex>

namespace quor::engine::effect {

namespace {

struct Updaters
{
    std::mutex mutex;
    std::map<EmbeddedEffectHolder, EmbeddedEffectUpdater> byHolder;
};

Updaters &updaters()
{
    static Updaters instance;
    return instance;
}

} // namespace

void registerEmbeddedEffectUpdater(EmbeddedEffectHolder holder, EmbeddedEffectUpdater updater)
{
    Updaters &all = updaters();
    const std::lock_guard lock(all.mutex);
    // A second registration for the same holder replaces the first.
    all.byHolder[holder] = std::move(updater);
}

Effect updatedEmbeddedCopy(const Effect &libraryEffect, const Effect &copy)
{
    Effect updated = libraryEffect;
    updated.id = copy.id;
    updated.embeddedFrom = copy.embeddedFrom;
    for (EffectParameter &parameter : updated.parameters) {
        std::visit(
            [&copy](auto &target) {
                using P = std::decay_t<decltype(target)>;
                // For each library parameter, the first old parameter of the same kind and name
                // supplies its value. A parameter the copy lacks keeps the library's default, and
                // old parameters the library no longer has are dropped.
                for (const EffectParameter &old : copy.parameters) {
                    const P *same = std::get_if<P>(&old);
                    if (!same || same->name != target.name)
                        continue;
                    if constexpr (std::is_same_v<P, EffectParameter_Palette>)
                        target.colors = same->colors;
                    else
                        target.value = same->value;
                    return;
                }
            },
            parameter);
    }
    return updated;
}

std::pair<std::int64_t, std::int64_t> effectUpdateEmbeddedInstances(Effect that)
{
    if (that.embeddedFrom)
        throw OperationError("effect " + that.id + " is an embedded copy of " + *that.embeddedFrom
                             + "; only a library effect updates its copies");
    // Updaters run on a copy of the map taken under the mutex. The mutex is therefore not held
    // while they run, and an updater that registers does not wait on a lock its own call holds.
    std::map<EmbeddedEffectHolder, EmbeddedEffectUpdater> byHolder;
    {
        Updaters &all = updaters();
        const std::lock_guard lock(all.mutex);
        byHolder = all.byHolder;
    }
    const auto run = [&](EmbeddedEffectHolder holder) -> std::int64_t {
        const auto found = byHolder.find(holder);
        // A holder with no registered updater counts zero copies.
        return found == byHolder.end() ? 0 : found->second(that);
    };
    // The mixes and the scenes go in one save: a kill between two saves would leave the copies
    // in the mixes updated and those in the scenes not.
    std::pair<std::int64_t, std::int64_t> counts;
    state::store().together([&] {
        counts.first = run(EmbeddedEffectHolder::EffectMixes);
        counts.second = run(EmbeddedEffectHolder::Scenes);
    });
    return counts;
}

} // namespace quor::engine::effect
