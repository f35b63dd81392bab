#include "modules/effect_mix.h"

#include "engine_ops.h"
#include "modules/document_file.h"
#include "modules/effect.h"
#include "modules/json_fields.h"
#include "modules/transform.h"
#include "runtime/errors.h"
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
const QString itemsKey = QStringLiteral("items");
const QString mixKey = QStringLiteral("mix");
const QString createdKey = QStringLiteral("created");
const QString modifiedKey = QStringLiteral("modified");

const DocumentFileKind fileKind{QStringLiteral("kvmix"),
                                1,
                                mixKey,
                                QStringLiteral("an effect mix file"),
                                QStringLiteral("effect mix file")};

constexpr std::array blendNames = {"normal", "add", "screen", "dodge", "burn", "lighten", "darken"};

std::mutex &storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::int64_t nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QString blendName(Blend blend)
{
    // Enumeration values arrive from the wire unchecked.
    const auto index = std::size_t(blend);
    if (index >= blendNames.size())
        throw OperationError("blend index " + std::to_string(index) + " is unknown");
    return QLatin1StringView(blendNames[index]);
}

Blend blendFromJson(const JsonFields &fields)
{
    const QString key = QStringLiteral("blend");
    const QString name = fields.text(key);
    for (std::size_t i = 0; i < blendNames.size(); ++i) {
        if (name == QLatin1StringView(blendNames[i]))
            return static_cast<Blend>(i);
    }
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
    const QJsonValue effect = value.toObject().value(effectKey);
    if (!effect.isUndefined() && !effect.isNull())
        layer.effect = effect::effectFromJson(effect, fields.place(effectKey));
    const QString transformsPlace = fields.place(QStringLiteral("transforms"));
    const QJsonArray transforms = fields.array(QStringLiteral("transforms"));
    for (qsizetype i = 0; i < transforms.size(); ++i)
        layer.transforms.push_back(
            transform::transformFromJson(transforms.at(i), JsonFields::place(transformsPlace, i)));
    return layer;
}

struct StoredMix
{
    EffectMix mix;
    std::int64_t created;
    std::int64_t modified;
};

std::vector<StoredMix> storedMixes()
{
    const QJsonArray items = state::store().section(section).value(itemsKey).toArray();
    std::vector<StoredMix> mixes;
    mixes.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const JsonFields entry(items.at(i),
                               JsonFields::place(QStringLiteral("stored effect mix"), i));
        mixes.push_back({mixFromJson(items.at(i).toObject().value(mixKey), entry.place(mixKey)),
                         entry.integer(createdKey),
                         entry.integer(modifiedKey)});
    }
    return mixes;
}

void storeMixes(const std::vector<StoredMix> &mixes)
{
    QJsonArray items;
    for (const StoredMix &stored : mixes) {
        items.append(QJsonObject{{mixKey, mixJson(stored.mix)},
                                 {createdKey, qint64(stored.created)},
                                 {modifiedKey, qint64(stored.modified)}});
    }
    state::store().setSection(section, {{itemsKey, items}});
}

std::string noMix(const std::string &id)
{
    return "no effect mix has the id " + id;
}

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::int64_t updateStoredCopies(const Effect &libraryEffect)
{
    const std::lock_guard lock(storeMutex());
    std::vector<StoredMix> mixes = storedMixes();
    std::int64_t replaced = 0;
    for (StoredMix &stored : mixes)
        replaced += updateEmbeddedCopies(stored.mix, libraryEffect);
    if (replaced > 0)
        storeMixes(mixes);
    return replaced;
}

// Effect.updateEmbeddedInstances reaches the library's mixes through this.
[[maybe_unused]] const bool registered = [] {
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
        if (layer.effect && layer.effect->embeddedFrom == libraryEffect.id) {
            layer.effect = effect::updatedEmbeddedCopy(libraryEffect, *layer.effect);
            ++replaced;
        }
    }
    return replaced;
}

std::vector<EffectMixItem> effectMixList()
{
    const std::lock_guard lock(storeMutex());
    std::vector<EffectMixItem> items;
    for (const StoredMix &stored : storedMixes())
        items.push_back({stored.mix.id, stored.mix.name, stored.created, stored.modified});
    return items;
}

EffectMix effectMixRead(std::string id)
{
    const std::lock_guard lock(storeMutex());
    for (StoredMix &stored : storedMixes()) {
        if (stored.mix.id == id)
            return std::move(stored.mix);
    }
    throw OperationError(noMix(id));
}

EffectMix effectMixCreate()
{
    return {freshId().toStdString(), "New Effect Mix", {}, std::nullopt, std::nullopt};
}

EffectMix effectMixDuplicate(EffectMix that)
{
    that.id = freshId().toStdString();
    return that;
}

void effectMixWrite(EffectMix that)
{
    if (that.id.empty())
        throw OperationError("an effect mix needs an id to be stored");
    const std::lock_guard lock(storeMutex());
    std::vector<StoredMix> mixes = storedMixes();
    const std::int64_t now = nowMicros();
    const auto same = std::find_if(mixes.begin(), mixes.end(), [&](const StoredMix &stored) {
        return stored.mix.id == that.id;
    });
    if (same != mixes.end()) {
        same->mix = std::move(that);
        same->modified = now;
    } else {
        mixes.push_back({std::move(that), now, now});
    }
    storeMixes(mixes);
}

void effectMixDeleteById(std::string id)
{
    const std::lock_guard lock(storeMutex());
    std::vector<StoredMix> mixes = storedMixes();
    if (std::erase_if(mixes, [&](const StoredMix &stored) { return stored.mix.id == id; }) == 0)
        throw OperationError(noMix(id));
    storeMixes(mixes);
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
    return QJsonDocument(mixJson(that)).toJson(QJsonDocument::Compact).toStdString();
}

std::string effectMixItemToJson(EffectMixItem that)
{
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
