/*
 * Keeps the library of effects in one store section and offers listing with a per-effect compile
 * flag, reading, creating, writing, deleting and embedded copies. Every operation goes through the
 * single store that storedEffects() builds, which converts effects with effectJson and
 * effectFromJson. Writing stores the effect first and only then checks its program; a compile
 * failure is reported to the error streams but does not undo the write.
 */
#include "engine_ops.h"
#include "modules/effect_codec.h"
#include "modules/effect_compile_check.h"
#include "modules/effect_error_streams.h"
#include "modules/effect_script_sources.h"
#include "state/library_store.h"

#include <QUuid>

#include <vector>

namespace quor::engine::effect {

namespace {

const QString section = QStringLiteral("effects");
const QString effectKey = QStringLiteral("effect");

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Built once, on the first call, as a function-local static, and shared by every operation here.
state::LibraryStore<Effect> &storedEffects()
{
    static state::LibraryStore<Effect> store(section,
                                             effectKey,
                                             "effect",
                                             &effectJson,
                                             &effectFromJson);
    return store;
}

[[maybe_unused]] const bool sectionChecked = state::registerSectionCheck(
    section, [](state::SectionReading &stored) { storedEffects().keepReadable(stored); });

} // namespace

std::vector<EffectItem> effectList()
{
    const auto entries = storedEffects().entries();
    // These are pointers into entries, which stays alive until the items are built, so
    // compilesEach works without copying any effect.
    std::vector<const Effect *> effects;
    for (const auto &entry : entries)
        effects.push_back(&entry.value);
    // The flag tells whether the program compiles.
    const std::vector<bool> compiles = compilesEach(effects);
    std::vector<EffectItem> items;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        items.push_back({entries[i].value.id,
                         entries[i].value.name,
                         compiles[i],
                         entries[i].created,
                         entries[i].modified});
    }
    return items;
}

Effect effectRead(std::string id)
{
    return storedEffects().read(id);
}

Effect effectCreate()
{
    return {freshId().toStdString(),
            std::nullopt,
            "New Effect",
            EffectRuntime::javascript,
            effectScriptSource(EffectScriptSource::newEffectProgram).toStdString(),
            {}};
}

void effectWrite(Effect that)
{
    storedEffects().write(that);
    if (const auto error = compileCheck(that))
        reportEffectError(*error);
}

void effectDeleteById(std::string id)
{
    storedEffects().remove(id);
}

Effect effectEmbed(Effect that)
{
    Effect copy = std::move(that);
    // The old id must be saved as embeddedFrom before it is replaced. Swapping these two lines
    // would make the copy point at its own new id.
    copy.embeddedFrom = copy.id;
    copy.id = freshId().toStdString();
    return copy;
}

} // namespace quor::engine::effect
