#include "modules/effect.h"

#include "engine_ops.h"
#include "modules/document_file.h"
#include "modules/effect_color.h"
#include "modules/effect_script.h"
#include "modules/json_fields.h"
#include "modules/preview_renderer.h"
#include "runtime/errors.h"
#include "state/library_store.h"
#include "state/store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace quor::engine::effect {

namespace {

const QString section = QStringLiteral("effects");
const QString effectKey = QStringLiteral("effect");

const DocumentFileKind fileKind{QStringLiteral("kveffect"),
                                1,
                                effectKey,
                                QStringLiteral("an effect file"),
                                QStringLiteral("effect file")};

constexpr std::array runtimeNames = {"wgsl", "javascript"};
constexpr std::array parameterKinds = {"color", "palette", "float", "integer", "boolean"};

const char defaultSource[]
    = R"(// Called for every light on every frame; returns the light's colour.
function render(light, params, colors, audio, time) {
    const level = 1 - 0.4 * audio.beatPhase;
    return scaleColor(colors.primary, level);
}
)";

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

template<std::size_t N>
std::size_t indexOfName(const std::array<const char *, N> &names,
                        const QString &name,
                        const QString &place,
                        const char *what)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1StringView(names[i]))
            return i;
    }
    JsonFields::fail(place, QStringLiteral("is not %1").arg(QLatin1StringView(what)));
}

QJsonObject parameterToJson(const EffectParameter &parameter)
{
    QJsonObject json{{QStringLiteral("type"), QLatin1StringView(parameterKinds[parameter.index()])}};
    std::visit(
        [&json](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            json.insert(QStringLiteral("name"), qt(p.name));
            if constexpr (std::is_same_v<P, EffectParameter_Color>) {
                json.insert(QStringLiteral("value"), effect_color::colorJson(p.value));
            } else if constexpr (std::is_same_v<P, EffectParameter_Palette>) {
                QJsonArray colors;
                for (const EffectColor &color : p.colors)
                    colors.append(effect_color::colorJson(color));
                json.insert(QStringLiteral("colors"), colors);
            } else if constexpr (std::is_same_v<P, EffectParameter_Boolean>) {
                json.insert(QStringLiteral("value"), p.value);
            } else if constexpr (std::is_same_v<P, EffectParameter_Float>) {
                json.insert(QStringLiteral("value"), p.value);
                json.insert(QStringLiteral("min"), p.min);
                json.insert(QStringLiteral("max"), p.max);
            } else {
                json.insert(QStringLiteral("value"), qint64(p.value));
                json.insert(QStringLiteral("min"), qint64(p.min));
                json.insert(QStringLiteral("max"), qint64(p.max));
            }
        },
        parameter);
    return json;
}

EffectParameter parameterFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString typeKey = QStringLiteral("type");
    const QString name = fields.text(QStringLiteral("name"));
    const QString valueKey = QStringLiteral("value");
    switch (indexOfName(parameterKinds,
                        fields.text(typeKey),
                        fields.place(typeKey),
                        "a parameter type")) {
    case 0:
        return EffectParameter_Color{name.toStdString(),
                                     effect_color::colorFromJson(fields.value(valueKey),
                                                                 fields.place(valueKey))};
    case 1: {
        const QString colorsPlace = fields.place(QStringLiteral("colors"));
        const QJsonArray items = fields.array(QStringLiteral("colors"));
        std::vector<EffectColor> colors;
        for (qsizetype i = 0; i < items.size(); ++i)
            colors.push_back(
                effect_color::colorFromJson(items.at(i), JsonFields::place(colorsPlace, i)));
        return EffectParameter_Palette{name.toStdString(), std::move(colors)};
    }
    case 2:
        return EffectParameter_Float{name.toStdString(),
                                     fields.number(valueKey),
                                     fields.number(QStringLiteral("min")),
                                     fields.number(QStringLiteral("max"))};
    case 3:
        return EffectParameter_Integer{name.toStdString(),
                                       fields.integer(valueKey),
                                       fields.integer(QStringLiteral("min")),
                                       fields.integer(QStringLiteral("max"))};
    default:
        return EffectParameter_Boolean{name.toStdString(), fields.boolean(valueKey)};
    }
}

state::LibraryStore<Effect> &storedEffects()
{
    static state::LibraryStore<Effect> store(section,
                                             effectKey,
                                             "effect",
                                             &effectJson,
                                             &effectFromJson);
    return store;
}

struct OpenBracket
{
    char bracket;
    std::int32_t line;
};

char partner(char closing)
{
    return closing == ')' ? '(' : closing == ']' ? '[' : '{';
}

QString quoted(char c)
{
    return QStringLiteral("'%1'").arg(QLatin1Char(c));
}

QString linesText(const std::vector<std::int32_t> &lines)
{
    QStringList texts;
    for (std::int32_t line : lines)
        texts.append(QString::number(line));
    return texts.join(QStringLiteral(", "));
}

struct ErrorStreams
{
    // Held while posting so that every stream sees errors in the same order.
    std::mutex mutex;
    std::vector<Sink<EffectError>> sinks;
};

ErrorStreams &errorStreams()
{
    static ErrorStreams instance;
    return instance;
}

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

QJsonObject effectJson(const Effect &effect)
{
    QJsonArray parameters;
    for (const EffectParameter &parameter : effect.parameters)
        parameters.append(parameterToJson(parameter));
    QJsonObject json{{QStringLiteral("id"), qt(effect.id)},
                     {QStringLiteral("name"), qt(effect.name)},
                     {QStringLiteral("runtime"),
                      QLatin1StringView(runtimeNames.at(std::size_t(effect.runtime)))},
                     {QStringLiteral("source"), qt(effect.source)},
                     {QStringLiteral("parameters"), parameters}};
    if (effect.embeddedFrom)
        json.insert(QStringLiteral("embeddedFrom"), qt(*effect.embeddedFrom));
    return json;
}

Effect effectFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString runtimeKey = QStringLiteral("runtime");
    Effect effect{fields.text(QStringLiteral("id")).toStdString(),
                  std::nullopt,
                  fields.text(QStringLiteral("name")).toStdString(),
                  static_cast<EffectRuntime>(indexOfName(runtimeNames,
                                                         fields.text(runtimeKey),
                                                         fields.place(runtimeKey),
                                                         "an effect runtime")),
                  fields.text(QStringLiteral("source")).toStdString(),
                  {}};
    if (const auto from = fields.optionalText(QStringLiteral("embeddedFrom")))
        effect.embeddedFrom = from->toStdString();
    const QString parametersPlace = fields.place(QStringLiteral("parameters"));
    const QJsonArray parameters = fields.array(QStringLiteral("parameters"));
    for (qsizetype i = 0; i < parameters.size(); ++i)
        effect.parameters.push_back(
            parameterFromJson(parameters.at(i), JsonFields::place(parametersPlace, i)));
    return effect;
}

namespace {

// WGSL programs: every bracket, parenthesis and brace closed by its partner, outside comments.
std::optional<EffectError_CompileError> bracketCheck(const Effect &effect)
{
    const std::string &source = effect.source;
    const auto failure = [&effect](const QString &message, std::vector<std::int32_t> lines) {
        return EffectError_CompileError{effect.id, message.toStdString(), std::move(lines)};
    };
    std::vector<OpenBracket> open;
    std::int32_t line = 1;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && next == '/') {
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            // Block comments nest.
            const std::int32_t startLine = line;
            int depth = 1;
            i += 2;
            while (i < source.size() && depth > 0) {
                if (source[i] == '\n')
                    ++line;
                if (source.compare(i, 2, "*/") == 0) {
                    --depth;
                    i += 2;
                } else if (source.compare(i, 2, "/*") == 0) {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0)
                return failure(
                    QStringLiteral("comment opened on line %1 is not closed").arg(startLine),
                    {startLine});
        } else if (c == '(' || c == '[' || c == '{') {
            open.push_back({c, line});
            ++i;
        } else if (c == ')' || c == ']' || c == '}') {
            if (open.empty())
                return failure(QStringLiteral("unexpected %1 on line %2").arg(quoted(c)).arg(line),
                               {line});
            const OpenBracket last = open.back();
            if (last.bracket != partner(c)) {
                return failure(QStringLiteral("%1 opened on line %2 is closed by %3 on line %4")
                                   .arg(quoted(last.bracket))
                                   .arg(last.line)
                                   .arg(quoted(c))
                                   .arg(line),
                               last.line == line ? std::vector{line} : std::vector{last.line, line});
            }
            open.pop_back();
            ++i;
        } else {
            ++i;
        }
    }
    if (open.empty())
        return std::nullopt;
    std::vector<std::int32_t> lines;
    for (const OpenBracket &bracket : open) {
        if (lines.empty() || lines.back() != bracket.line)
            lines.push_back(bracket.line);
    }
    if (open.size() == 1) {
        return failure(QStringLiteral("%1 opened on line %2 is never closed")
                           .arg(quoted(open.front().bracket))
                           .arg(open.front().line),
                       lines);
    }
    return failure(QStringLiteral("brackets opened on lines %1 are never closed")
                       .arg(linesText(lines)),
                   lines);
}

// Whether each effect's program compiles; the JavaScript programs are all parsed on one visit
// to the thread where JavaScript lives.
std::vector<bool> compilesEach(const std::vector<const Effect *> &effects)
{
    std::vector<bool> compiles(effects.size());
    bool javascript = false;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (effects[i]->runtime == EffectRuntime::javascript)
            javascript = true;
        else
            compiles[i] = !bracketCheck(*effects[i]);
    }
    if (!javascript)
        return compiles;
    PreviewRenderer::instance().call([&] {
        for (std::size_t i = 0; i < effects.size(); ++i) {
            if (effects[i]->runtime == EffectRuntime::javascript)
                compiles[i] = !EffectScript::checkSyntax(*effects[i]);
        }
    });
    return compiles;
}

} // namespace

std::optional<EffectError_CompileError> compileCheck(const Effect &effect)
{
    if (effect.runtime != EffectRuntime::javascript)
        return bracketCheck(effect);
    std::optional<EffectError_CompileError> error;
    PreviewRenderer::instance().call([&] { error = EffectScript::checkSyntax(effect); });
    return error;
}

void reportEffectError(const EffectError &error)
{
    ErrorStreams &streams = errorStreams();
    const std::lock_guard lock(streams.mutex);
    std::erase_if(streams.sinks,
                  [&error](const Sink<EffectError> &open) { return !open.add(error); });
}

void registerEmbeddedEffectUpdater(EmbeddedEffectHolder holder, EmbeddedEffectUpdater updater)
{
    Updaters &all = updaters();
    const std::lock_guard lock(all.mutex);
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

std::vector<EffectItem> effectList()
{
    const auto entries = storedEffects().entries();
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
            defaultSource,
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
    copy.embeddedFrom = copy.id;
    copy.id = freshId().toStdString();
    return copy;
}

std::pair<std::int64_t, std::int64_t> effectUpdateEmbeddedInstances(Effect that)
{
    if (that.embeddedFrom)
        throw OperationError("effect " + that.id + " is an embedded copy of " + *that.embeddedFrom
                             + "; only a library effect updates its copies");
    std::map<EmbeddedEffectHolder, EmbeddedEffectUpdater> byHolder;
    {
        Updaters &all = updaters();
        const std::lock_guard lock(all.mutex);
        byHolder = all.byHolder;
    }
    const auto run = [&](EmbeddedEffectHolder holder) -> std::int64_t {
        const auto found = byHolder.find(holder);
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

void effectWriteToFile(Effect that, std::string path)
{
    writeDocumentFile(path, fileKind, effectJson(that));
}

Effect effectReadFromFile(std::string path)
{
    return readDocumentFile(path, fileKind, &effectFromJson);
}

std::string effectToJson(Effect that)
{
    return QJsonDocument(effectJson(that)).toJson(QJsonDocument::Compact).toStdString();
}

std::string effectItemToJson(EffectItem that)
{
    const QJsonObject json{{QStringLiteral("id"), qt(that.id)},
                           {QStringLiteral("name"), qt(that.name)},
                           {QStringLiteral("flag"), that.flag},
                           {QStringLiteral("firstTimestamp"), qint64(that.firstTimestamp)},
                           {QStringLiteral("secondTimestamp"), qint64(that.secondTimestamp)}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

void createEffectErrorStream(Sink<EffectError> sink)
{
    ErrorStreams &streams = errorStreams();
    const std::lock_guard lock(streams.mutex);
    std::erase_if(streams.sinks, [](const Sink<EffectError> &open) { return open.isClosed(); });
    streams.sinks.push_back(std::move(sink));
}

} // namespace quor::engine::effect
