/*
 * Stores, converts and files effect mixes: named lists of layers, each with an optional effect, a
 * list of transforms and a blend mode. mixJson and mixFromJson turn a mix to and from JSON through
 * layerJson and layerFromJson. The same pair serves the library store, the mix files and
 * effectMixToJson. The store is a function-local static reached through storedMixes, so the
 * section check and the embedded-effect updater registered at load time reach the same store. When
 * a library effect changes, the updater walks every stored mix and replaces its layers' embedded
 * copies of that effect.
 */
#include "modules/effect_mix.h"

#include "engine_ops.h"
#include "modules/document_file.h"
#include "modules/effect_codec.h"
#include "modules/embedded_effect_updates.h"
#include "modules/json_fields.h"
#include "modules/transform.h"
#include "runtime/errors.h"
#include "state/library_store.h"
#include "state/store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace quor::engine::effect_mix {

namespace {

const QString section = QStringLiteral("effectMixes");
const QString mixKey = QStringLiteral("mix");

// Passed to both writeDocumentFile and readDocumentFile, so a file written here is read back as
// the same kind with the mix under mixKey.
const DocumentFileKind fileKind{QStringLiteral("kvmix"),
                                1,
                                mixKey,
                                QStringLiteral("an effect mix file"),
                                QStringLiteral("effect mix file")};

// Each name's position is the Blend value it stands for, both ways: blendName indexes with the
// value and blendFromJson casts the position back, so the order must follow the enumeration.
constexpr std::array blendNames = {"normal", "add", "screen", "dodge", "burn", "lighten", "darken"};

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QString blendName(Blend blend)
{
    // Enumeration values arrive from the wire unchecked.
    const auto index = std::size_t(blend);
    // With seven names, index 7 or above throws instead of reading past the table.
    if (index >= blendNames.size())
        throw OperationError("blend index " + std::to_string(index) + " is unknown");
    return QLatin1StringView(blendNames[index]);
}

Blend blendFromJson(const JsonFields &fields)
{
    const QString key = QStringLiteral("blend");
    const QString name = fields.text(key);
    // Exact, case-sensitive match, so "Normal" is not a blend mode.
    for (std::size_t i = 0; i < blendNames.size(); ++i) {
        if (name == QLatin1StringView(blendNames[i]))
            return static_cast<Blend>(i);
    }
    // Reached for any name not in the table; the error names the place of the blend field.
    JsonFields::fail(fields.place(key), QStringLiteral("is not a blend mode"));
}

QJsonObject layerJson(const Layer &layer)
{
    QJsonArray transforms;
    for (const LayerTransform &transform : layer.transforms)
        transforms.append(transform::transformJson(transform));
    QJsonObject json{{QStringLiteral("name"), qt(layer.name)},
                     {QStringLiteral("transforms"), transforms},
                     {QStringLiteral("blend"), blendName(layer.blend)}};
    // A layer without an effect has no effect key at all, which layerFromJson reads as no effect.
    if (layer.effect)
        json.insert(QStringLiteral("effect"), effect::effectJson(*layer.effect));
    return json;
}

Layer layerFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString effectKey = QStringLiteral("effect");
    Layer layer{fields.text(QStringLiteral("name")).toStdString(),
                std::nullopt,
                {},
                blendFromJson(fields)};
    // Read directly rather than through fields, so that a missing key and an explicit null both
    // mean no effect.
    const QJsonValue effect = value.toObject().value(effectKey);
    if (!effect.isUndefined() && !effect.isNull())
        layer.effect = effect::effectFromJson(effect, fields.place(effectKey));
    const QString transformsPlace = fields.place(QStringLiteral("transforms"));
    const QJsonArray transforms = fields.array(QStringLiteral("transforms"));
    // Each transform's place joins the array's place and its index, so an error names the exact
    // element.
    for (qsizetype i = 0; i < transforms.size(); ++i)
        layer.transforms.push_back(
            transform::transformFromJson(transforms.at(i), JsonFields::place(transformsPlace, i)));
    return layer;
}

// Built on the first call, so the store exists whenever the section check or the updater first
// reaches it.
state::LibraryStore<EffectMix> &storedMixes()
{
    static state::LibraryStore<EffectMix> store(section,
                                                mixKey,
                                                "effect mix",
                                                &mixJson,
                                                &mixFromJson);
    return store;
}

// Registered at load: the check for the stored effectMixes section hands what was read to the
// store's keepReadable.
[[maybe_unused]] const bool sectionChecked = state::registerSectionCheck(
    section, [](state::SectionReading &stored) { storedMixes().keepReadable(stored); });

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// updateAll gets each stored mix's count of replaced copies from updateEmbeddedCopies.
std::int64_t updateStoredCopies(const Effect &libraryEffect)
{
    return storedMixes().updateAll(
        [&](EffectMix &mix) { return updateEmbeddedCopies(mix, libraryEffect); });
}

// Effect.updateEmbeddedInstances reaches the library's mixes through this.
[[maybe_unused]] const bool registered = [] {
    // Ties the EffectMixes holder to the updater, so a changed library effect reaches its embedded
    // copies in stored mixes.
    effect::registerEmbeddedEffectUpdater(effect::EmbeddedEffectHolder::EffectMixes,
                                          &updateStoredCopies);
    return true;
}();

} // namespace

QJsonObject mixJson(const EffectMix &mix)
{
    QJsonArray layers;
    for (const Layer &layer : mix.layers)
        layers.append(layerJson(layer));
    QJsonObject json{{QStringLiteral("id"), qt(mix.id)},
                     {QStringLiteral("name"), qt(mix.name)},
                     {QStringLiteral("layers"), layers}};
    // sceneId and fixtureId are written only when set; mixFromJson reads a missing key as unset.
    if (mix.sceneId)
        json.insert(QStringLiteral("sceneId"), qint64(*mix.sceneId));
    if (mix.fixtureId)
        json.insert(QStringLiteral("fixtureId"), qt(*mix.fixtureId));
    return json;
}

EffectMix mixFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString sceneIdKey = QStringLiteral("sceneId");
    EffectMix mix{fields.text(QStringLiteral("id")).toStdString(),
                  fields.text(QStringLiteral("name")).toStdString(),
                  {},
                  std::nullopt,
                  std::nullopt};
    const QJsonValue sceneId = value.toObject().value(sceneIdKey);
    // A missing or null sceneId leaves it unset; any other value is read as an integer.
    if (!sceneId.isUndefined() && !sceneId.isNull())
        mix.sceneId = fields.integer(sceneIdKey);
    if (const auto fixtureId = fields.optionalText(QStringLiteral("fixtureId")))
        mix.fixtureId = fixtureId->toStdString();
    const QString layersPlace = fields.place(QStringLiteral("layers"));
    const QJsonArray layers = fields.array(QStringLiteral("layers"));
    for (qsizetype i = 0; i < layers.size(); ++i)
        mix.layers.push_back(layerFromJson(layers.at(i), JsonFields::place(layersPlace, i)));
    return mix;
}

std::int64_t updateEmbeddedCopies(EffectMix &mix, const Effect &libraryEffect)
{
    std::int64_t replaced = 0;
    for (Layer &layer : mix.layers) {
        // Only effects embedded from this library effect are replaced; a mix with two such layers
        // and one other returns 2.
        if (layer.effect && layer.effect->embeddedFrom == libraryEffect.id) {
            layer.effect = effect::updatedEmbeddedCopy(libraryEffect, *layer.effect);
            ++replaced;
        }
    }
    return replaced;
}

std::vector<EffectMixItem> effectMixList()
{
    std::vector<EffectMixItem> items;
    // Carries the store's created and modified times beside the mix's id and name.
    for (const auto &entry : storedMixes().entries())
        items.push_back({entry.value.id, entry.value.name, entry.created, entry.modified});
    return items;
}

EffectMix effectMixRead(std::string id)
{
    return storedMixes().read(id);
}

EffectMix effectMixCreate()
{
    // The new mix is not stored until effectMixWrite; it has a fresh id and no layers, scene or
    // fixture.
    return {freshId().toStdString(), "New Effect Mix", {}, std::nullopt, std::nullopt};
}

EffectMix effectMixDuplicate(EffectMix that)
{
    // Only the id changes; name, layers, scene and fixture are kept, and nothing is stored.
    that.id = freshId().toStdString();
    return that;
}

void effectMixWrite(EffectMix that)
{
    storedMixes().write(std::move(that));
}

void effectMixDeleteById(std::string id)
{
    storedMixes().remove(id);
}

void effectMixWriteToFile(EffectMix that, std::string path)
{
    writeDocumentFile(path, fileKind, mixJson(that));
}

EffectMix effectMixReadFromFile(std::string path)
{
    return readDocumentFile(path, fileKind, &mixFromJson);
}

std::string effectMixToJson(EffectMix that)
{
    // Compact JSON in the same form the store and the mix files use.
    return QJsonDocument(mixJson(that)).toJson(QJsonDocument::Compact).toStdString();
}

std::string effectMixItemToJson(EffectMixItem that)
{
    // firstTimestamp and secondTimestamp hold the created and modified times that effectMixList
    // put there.
    const QJsonObject json{{QStringLiteral("id"), qt(that.id)},
                           {QStringLiteral("name"), qt(that.name)},
                           {QStringLiteral("firstTimestamp"), qint64(that.firstTimestamp)},
                           {QStringLiteral("secondTimestamp"), qint64(that.secondTimestamp)}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

Layer layerCreate()
{
    return {"Layer", std::nullopt, {}, Blend::normal};
}

} // namespace quor::engine::effect_mix
