/*
 * Handles colour schemes, and colours that are either plain RGB or a reference to a scheme role
 * with an optional HSV modifier. Schemes live as one JSON list under the "items" key of their
 * store section. Each write or delete reads the whole list, changes it and writes it all back
 * while holding one mutex, so two changes made through this file cannot lose each other's work.
 * resolve turns a reference into RGB by looking up the role's colour and applying the modifier in
 * HSV. The colour JSON readers and writers here are also used by the effect codec.
 */
#include "modules/effect_color.h"

#include "engine_ops.h"
#include "modules/hsv_color.h"
#include "modules/json_fields.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace quor::engine::effect_color {

namespace {

const QString section = QStringLiteral("colorSchemes");
const QString itemsKey = QStringLiteral("items");

// The positions must follow ColorRole's values. roleName indexes this table by the enum value, and
// roleFromName casts the found position back.
constexpr std::array roleNames
    = {"primary", "secondary", "tertiary", "strobe", "spot", "wash", "custom"};

// Stored schemes change by read-modify-write of their section.
std::mutex &storeMutex()
{
    // A function-local static, so the mutex exists on first use whatever the order of static
    // initialisation.
    static std::mutex mutex;
    return mutex;
}

HsvColor toHsv(const RgbColor &color)
{
    // Channels from 0 to 255 become fractions from 0 to 1 for the HSV conversion; for example, 255
    // becomes 1.0 and 51 becomes 0.2.
    return HsvColor::fromRgb(double(color.r) / 255, double(color.g) / 255, double(color.b) / 255);
}

std::int64_t channel(double fraction)
{
    // Rounds to the nearest channel value and clamps, so fractions slightly outside 0..1 still
    // give 0..255. For example, 0.5 gives 127.5, which rounds to 128.
    return std::clamp<std::int64_t>(std::lround(fraction * 255), 0, 255);
}

RgbColor fromHsv(const HsvColor &hsv)
{
    const auto [r, g, b] = hsv.toRgb();
    return {channel(r), channel(g), channel(b)};
}

double shifted(double base, std::optional<float> shift)
{
    // For example, base 0.8 with shift 0.3 gives 1.1, which is clamped to 1.0. A missing, NaN or
    // infinite shift leaves the base unchanged.
    return shift && std::isfinite(*shift) ? std::clamp(base + double(*shift), 0.0, 1.0) : base;
}

double rotated(double hue, std::optional<float> shift)
{
    if (!shift || !std::isfinite(*shift))
        return hue;
    // fmod keeps the sign of its first argument, so a negative sum stays negative. Hue 10 with
    // shift -30 gives -20, which the next step turns into 340. Hue 350 with shift 20 gives 10.
    double result = std::fmod(hue + double(*shift), 360.0);
    if (result < 0)
        result += 360;
    // A tiny negative remainder plus 360 can round to 360 itself.
    return result >= 360 ? 0 : result;
}

ColorRole roleFromName(const QString &name, const QString &place)
{
    for (std::size_t i = 0; i < roleNames.size(); ++i) {
        if (name == QLatin1StringView(roleNames[i]))
            return static_cast<ColorRole>(i);
    }
    JsonFields::fail(place, QStringLiteral("is not a colour role"));
}

QJsonArray rgbToJson(const RgbColor &color)
{
    return {qint64(color.r), qint64(color.g), qint64(color.b)};
}

// A value that is not an array reads as an empty array, and both that and a wrong length give the
// same message. Each channel must then be a whole number from 0 to 255. For example, [255, 59, 48]
// passes, while [256, 0, 0] fails at index 0.
RgbColor rgbFromJson(const QJsonValue &value, const QString &place)
{
    const QJsonArray channels = value.toArray();
    if (!value.isArray() || channels.size() != 3)
        JsonFields::fail(place, QStringLiteral("is not a list of three channels"));
    std::array<std::int64_t, 3> rgb{};
    for (qsizetype i = 0; i < 3; ++i) {
        const std::optional<qint64> channelValue = wholeNumber(channels.at(i));
        if (!channelValue || *channelValue < 0 || *channelValue > 255)
            JsonFields::fail(JsonFields::place(place, i),
                             QStringLiteral("is not a channel value from 0 to 255"));
        rgb[std::size_t(i)] = *channelValue;
    }
    return {rgb[0], rgb[1], rgb[2]};
}

QJsonObject modifierToJson(const ColorModifier &modifier)
{
    QJsonObject json;
    // Only the shifts that are set are written, so a modifier with none becomes {}. That reads
    // back as a modifier with no shifts, not as a reference without a modifier.
    if (modifier.firstShift)
        json.insert(QStringLiteral("firstShift"), double(*modifier.firstShift));
    if (modifier.saturationShift)
        json.insert(QStringLiteral("saturationShift"), double(*modifier.saturationShift));
    if (modifier.hueShift)
        json.insert(QStringLiteral("hueShift"), double(*modifier.hueShift));
    return json;
}

std::optional<float> floatShift(const JsonFields &fields, const QString &key)
{
    const std::optional<double> value = fields.optionalNumber(key);
    // The stored double is narrowed to float and not checked here; resolve skips any shift that is
    // not finite.
    return value ? std::optional<float>(float(*value)) : std::nullopt;
}

ColorModifier modifierFromJson(const JsonFields &fields)
{
    return {floatShift(fields, QStringLiteral("firstShift")),
            floatShift(fields, QStringLiteral("saturationShift")),
            floatShift(fields, QStringLiteral("hueShift"))};
}

std::vector<EffectColorScheme> storedSchemes()
{
    // Every entry goes through schemeFromJson, so a single unreadable entry throws and no list is
    // returned.
    const QJsonArray items = state::store().section(section).value(itemsKey).toArray();
    std::vector<EffectColorScheme> schemes;
    schemes.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        schemes.push_back(
            schemeFromJson(items.at(i), JsonFields::place(QStringLiteral("colour scheme"), i)));
    return schemes;
}

void storeSchemes(const std::vector<EffectColorScheme> &schemes)
{
    QJsonArray items;
    for (const EffectColorScheme &scheme : schemes)
        items.append(schemeJson(scheme));
    // Writes the section as an object holding only the items list, rebuilt from the given schemes
    // in their order.
    state::store().setSection(section, {{itemsKey, items}});
}

[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          stored.keepReadableEntries(itemsKey, &schemeFromJson);
      });

} // namespace

QString roleName(ColorRole role)
{
    // at() throws std::out_of_range for a value outside the table rather than reading past its
    // end.
    return QLatin1StringView(roleNames.at(std::size_t(role)));
}

RgbColor roleColor(const EffectColorScheme &scheme, ColorRole role)
{
    // A role named twice keeps its later colour, as the map it came from does.
    const auto found = std::find_if(scheme.roles.rbegin(),
                                    scheme.roles.rend(),
                                    [role](const auto &entry) { return entry.first == role; });
    return found == scheme.roles.rend() ? RgbColor{0, 0, 0} : found->second;
}

RgbColor resolve(const EffectColorScheme &scheme, const ColorReference &reference)
{
    const RgbColor base = roleColor(scheme, reference.role);
    if (!reference.modifier)
        return base;
    const ColorModifier &modifier = *reference.modifier;
    HsvColor hsv = toHsv(base);
    // Value and saturation are shifted before the hue is rotated. Each step changes a different
    // HSV component, so their order does not change the result.
    hsv.value = shifted(hsv.value, modifier.firstShift);
    hsv.saturation = shifted(hsv.saturation, modifier.saturationShift);
    hsv.hue = rotated(hsv.hue, modifier.hueShift);
    return fromHsv(hsv);
}

QJsonValue colorJson(const EffectColor &color)
{
    // RGB colours are written as {"rgb": [r, g, b]}. References are written as {"role": name},
    // plus a "modifier" object when one is set.
    if (const auto *rgb = std::get_if<EffectColor_RgbColor>(&color))
        return QJsonObject{{QStringLiteral("rgb"), rgbToJson(rgb->field0)}};
    const ColorReference &reference = std::get<EffectColor_ColorReference>(color).field0;
    QJsonObject json{{QStringLiteral("role"), roleName(reference.role)}};
    if (reference.modifier)
        json.insert(QStringLiteral("modifier"), modifierToJson(*reference.modifier));
    return json;
}

EffectColor colorFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const QString rgbKey = QStringLiteral("rgb");
    const QString roleKey = QStringLiteral("role");
    const QString modifierKey = QStringLiteral("modifier");
    const QJsonObject object = value.toObject();
    // An object that has both "rgb" and "role" reads as RGB, and its role is ignored.
    if (object.contains(rgbKey))
        return EffectColor_RgbColor{rgbFromJson(object.value(rgbKey), fields.place(rgbKey))};
    if (!object.contains(roleKey))
        JsonFields::fail(place, QStringLiteral("is neither an RGB colour nor a colour reference"));
    ColorReference reference{roleFromName(fields.text(roleKey), fields.place(roleKey)),
                             std::nullopt};
    // A modifier, when present, must be an object. An absent one leaves the reference without a
    // modifier.
    if (object.contains(modifierKey))
        reference.modifier = modifierFromJson(fields.object(modifierKey));
    return EffectColor_ColorReference{reference};
}

QJsonObject schemeJson(const EffectColorScheme &scheme)
{
    QJsonArray roles;
    // Roles are written in list order with duplicates kept, so roleColor's rule that the last
    // entry wins survives a round trip.
    for (const auto &[role, color] : scheme.roles)
        roles.append(QJsonObject{{QStringLiteral("role"), roleName(role)},
                                 {QStringLiteral("color"), rgbToJson(color)}});
    return {{QStringLiteral("id"), QString::fromStdString(scheme.id)},
            {QStringLiteral("name"), QString::fromStdString(scheme.name)},
            {QStringLiteral("roles"), roles}};
}

EffectColorScheme schemeFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    EffectColorScheme scheme{fields.text(QStringLiteral("id")).toStdString(),
                             fields.text(QStringLiteral("name")).toStdString(),
                             {}};
    const QString rolesPlace = fields.place(QStringLiteral("roles"));
    const QJsonArray roles = fields.array(QStringLiteral("roles"));
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const JsonFields entry(roles.at(i), JsonFields::place(rolesPlace, i));
        // Within each entry the role is read before the colour, so a bad role is reported first.
        const ColorRole role = roleFromName(entry.text(QStringLiteral("role")),
                                            entry.place(QStringLiteral("role")));
        const RgbColor color = rgbFromJson(roles.at(i).toObject().value(QStringLiteral("color")),
                                           entry.place(QStringLiteral("color")));
        scheme.roles.emplace_back(role, color);
    }
    return scheme;
}

QJsonObject newStoreSections()
{
    // The scheme gets a fresh UUID, so each new store starts with a default scheme whose id
    // differs from any other store's.
    EffectColorScheme scheme = effectColorSchemeCreate();
    scheme.name = "Default";
    return {{section, QJsonObject{{itemsKey, QJsonArray{schemeJson(scheme)}}}}};
}

std::vector<EffectColorScheme> effectColorSchemeReadAll()
{
    const std::lock_guard lock(storeMutex());
    return storedSchemes();
}

EffectColorScheme effectColorSchemeCreate()
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
            "Default",
            {{ColorRole::primary, {255, 59, 48}},
             {ColorRole::secondary, {255, 149, 0}},
             {ColorRole::tertiary, {88, 86, 214}},
             {ColorRole::strobe, {255, 255, 255}},
             {ColorRole::spot, {255, 214, 10}},
             {ColorRole::wash, {10, 132, 255}}}};
}

void effectColorSchemeWrite(EffectColorScheme that)
{
    // This is checked before the lock is taken, so a rejected scheme leaves the store untouched.
    if (that.id.empty())
        throw OperationError("a colour scheme needs an id to be stored");
    const std::lock_guard lock(storeMutex());
    std::vector<EffectColorScheme> schemes = storedSchemes();
    // Schemes are matched by id. An existing scheme is replaced where it stands, keeping the list
    // order; a new one is appended at the end.
    const auto same = std::find_if(schemes.begin(), schemes.end(), [&](const auto &stored) {
        return stored.id == that.id;
    });
    if (same != schemes.end())
        *same = std::move(that);
    else
        schemes.push_back(std::move(that));
    storeSchemes(schemes);
}

void effectColorSchemeDelete(EffectColorScheme that)
{
    const std::lock_guard lock(storeMutex());
    std::vector<EffectColorScheme> schemes = storedSchemes();
    // Every scheme with the id is removed. When none matches, the throw comes before storeSchemes,
    // so the stored list stays as it was.
    if (std::erase_if(schemes, [&](const auto &stored) { return stored.id == that.id; }) == 0)
        throw OperationError("no colour scheme has the id " + that.id);
    storeSchemes(schemes);
}

RgbColor effectColorSchemeGetColor(EffectColorScheme that, ColorReference reference)
{
    // Takes copies and resolves them as resolve does; a role missing from the scheme starts from
    // black before the modifier is applied.
    return resolve(that, reference);
}

EffectColor effectColorFromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // The uint8 arguments keep each channel within 0..255 without any check.
    return EffectColor_RgbColor{RgbColor{red, green, blue}};
}

} // namespace quor::engine::effect_color
