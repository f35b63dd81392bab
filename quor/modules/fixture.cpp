/*
 * Stores fixtures as a JSON list in the store's "fixtures" section, changed by reading the whole
 * list, editing it and writing it back under one mutex. Unsigned sizes and rectangle parts are
 * saved as decimal texts and read back strictly, each failure naming its place. Deleting a fixture
 * also asks the scene module to take it out of scenes in the same save, and drops edit mode if
 * that fixture held it. Edit mode is a single optional fixture id kept apart from the stored list,
 * so entering or leaving it never touches the store.
 */
#include "modules/fixture.h"

#include "engine_ops.h"
#include "modules/json_fields.h"
#include "modules/scene.h"
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quor::engine::fixture {

namespace {

const QString section = QStringLiteral("fixtures");
const QString itemsKey = QStringLiteral("items");

constexpr char logger[] = "quor.fixture";

// Fixtures change by read-modify-write of their section.
std::mutex &storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct EditMode
{
    std::mutex mutex;
    std::optional<std::string> fixtureId;
};

EditMode &editMode()
{
    static EditMode instance;
    return instance;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// Unsigned 64-bit values are kept as decimal texts: a JSON number holds only 53 bits exactly.
QJsonValue u64Json(std::uint64_t value)
{
    return QString::number(value);
}

std::uint64_t u64FromJson(const QJsonValue &value, const QString &place)
{
    bool ok = false;
    // The value must be a JSON string of digits. A JSON number such as 12 reads as an empty text
    // and fails here, even though it would fit.
    const std::uint64_t number = value.toString().toULongLong(&ok);
    if (!value.isString() || !ok)
        JsonFields::fail(place, QStringLiteral("is not an unsigned whole number"));
    return number;
}

QJsonArray rectJson(const Rect &rect)
{
    return {u64Json(rect.x), u64Json(rect.y), u64Json(rect.width), u64Json(rect.height)};
}

Rect rectFromJson(const QJsonValue &value, const QString &place)
{
    const QJsonArray items = value.toArray();
    // Exactly four entries, in the order x, y, width, height that rectJson writes. Each entry's
    // failure names its index in the place.
    if (!value.isArray() || items.size() != 4)
        JsonFields::fail(place, QStringLiteral("is not a list of four numbers"));
    std::uint64_t parts[4];
    for (qsizetype i = 0; i < 4; ++i)
        parts[i] = u64FromJson(items.at(i), JsonFields::place(place, i));
    return {parts[0], parts[1], parts[2], parts[3]};
}

QJsonObject fixtureJson(const Fixture &fixture)
{
    QJsonArray mapped;
    for (const MappedDevice &device : fixture.mappedDevices) {
        mapped.append(QJsonObject{{QStringLiteral("deviceId"), qt(device.deviceId)},
                                  {QStringLiteral("deviceRect"), rectJson(device.deviceRect)},
                                  {QStringLiteral("fixtureRect"), rectJson(device.fixtureRect)},
                                  {QStringLiteral("flipped"), device.flipped},
                                  {QStringLiteral("extraFlag"), device.extraFlag}});
    }
    return {{QStringLiteral("id"), qt(fixture.id)},
            {QStringLiteral("name"), qt(fixture.name)},
            {QStringLiteral("width"), u64Json(fixture.width)},
            {QStringLiteral("height"), u64Json(fixture.height)},
            {QStringLiteral("mappedDevices"), mapped}};
}

Fixture fixtureFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const auto u64 = [&fields](const QString &key) {
        return u64FromJson(fields.value(key), fields.place(key));
    };
    // The fields follow Fixture's order: id, name, width, height, and then the mapped devices,
    // filled in below.
    Fixture fixture{fields.text(QStringLiteral("id")).toStdString(),
                    fields.text(QStringLiteral("name")).toStdString(),
                    u64(QStringLiteral("width")),
                    u64(QStringLiteral("height")),
                    {}};
    const QString mappedPlace = fields.place(QStringLiteral("mappedDevices"));
    const QJsonArray mapped = fields.array(QStringLiteral("mappedDevices"));
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        const JsonFields device(mapped.at(i), JsonFields::place(mappedPlace, i));
        const QString deviceRect = QStringLiteral("deviceRect");
        const QString fixtureRect = QStringLiteral("fixtureRect");
        fixture.mappedDevices.push_back(
            {device.text(QStringLiteral("deviceId")).toStdString(),
             rectFromJson(device.value(deviceRect), device.place(deviceRect)),
             rectFromJson(device.value(fixtureRect), device.place(fixtureRect)),
             device.boolean(QStringLiteral("flipped")),
             device.boolean(QStringLiteral("extraFlag"))});
    }
    return fixture;
}

std::vector<Fixture> storedFixtures()
{
    // A missing section or items key gives an empty array and so no fixtures. An unreadable entry
    // is reported through JsonFields::fail with "stored fixture" and its index as the place.
    const QJsonArray items = state::store().section(section).value(itemsKey).toArray();
    std::vector<Fixture> fixtures;
    fixtures.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        fixtures.push_back(
            fixtureFromJson(items.at(i), JsonFields::place(QStringLiteral("stored fixture"), i)));
    return fixtures;
}

void storeFixtures(const std::vector<Fixture> &fixtures)
{
    QJsonArray items;
    for (const Fixture &fixture : fixtures)
        items.append(fixtureJson(fixture));
    state::store().setSection(section, QJsonObject{{itemsKey, items}});
}

// Registered during static initialisation: the store's check for this section is given
// fixtureFromJson as the reader of each entry under items.
[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          stored.keepReadableEntries(itemsKey, &fixtureFromJson);
      });

void requireId(const Fixture &fixture)
{
    if (fixture.id.empty())
        throw OperationError("a fixture needs an id");
}

} // namespace

void store(Fixture fixture)
{
    // The id is checked before the lock is taken. Replacing in place keeps the fixture's position
    // in the list.
    requireId(fixture);
    const std::lock_guard lock(storeMutex());
    std::vector<Fixture> fixtures = storedFixtures();
    const auto same = std::find_if(fixtures.begin(), fixtures.end(), [&fixture](const auto &stored) {
        return stored.id == fixture.id;
    });
    if (same != fixtures.end())
        *same = std::move(fixture);
    else
        fixtures.push_back(std::move(fixture));
    storeFixtures(fixtures);
}

std::vector<Fixture> fixtureAll()
{
    const std::lock_guard lock(storeMutex());
    return storedFixtures();
}

Fixture fixtureCreate(std::string name)
{
    // A new fixture gets a fresh UUID without braces, width 0 and height 1. It is not stored until
    // fixtureWrite is called.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
            std::move(name),
            0,
            1,
            {}};
}

void fixtureWrite(Fixture that)
{
    store(std::move(that));
}

std::vector<SceneItem> fixtureDelete(Fixture that)
{
    requireId(that);
    std::vector<SceneItem> scenes;
    // The fixture and the scenes that name it go in one save: a kill between two saves would
    // leave scenes naming a fixture that is gone.
    state::store().together([&] {
        // The mutex is taken inside together(), so the read, the removal and the scene update all
        // share one save.
        std::unique_lock lock(storeMutex());
        std::vector<Fixture> fixtures = storedFixtures();
        // erase_if returns how many fixtures it removed. Zero throws before anything is written,
        // leaving the store and the scenes as they were.
        if (std::erase_if(fixtures, [&that](const Fixture &f) { return f.id == that.id; }) == 0)
            throw OperationError("no fixture has the id " + that.id);
        storeFixtures(fixtures);
        // The lock moves into the store instead of ending with this lambda, so other fixture
        // writers keep waiting for as long as the store holds it.
        state::store().keepLockedUntilSaved(std::move(lock));
        scenes = scene::removeFixtureFromAllScenes(that.id);
    });
    {
        EditMode &mode = editMode();
        const std::lock_guard lock(mode.mutex);
        // Edit mode is dropped only after the save, and only when it belonged to the deleted
        // fixture.
        if (mode.fixtureId == that.id)
            mode.fixtureId.reset();
    }
    log(LogLevel::Info,
        logger,
        "deleted fixture " + that.id + ", taken out of " + std::to_string(scenes.size())
            + " scenes");
    return scenes;
}

void fixtureEnterEditMode(Fixture that)
{
    requireId(that);
    EditMode &mode = editMode();
    const std::lock_guard lock(mode.mutex);
    // Entering for the fixture already in edit mode changes and logs nothing. Entering for another
    // fixture first logs that the previous one leaves.
    if (mode.fixtureId == that.id)
        return;
    if (mode.fixtureId)
        log(LogLevel::Info, logger, "fixture " + *mode.fixtureId + " leaves edit mode");
    mode.fixtureId = that.id;
    log(LogLevel::Info, logger, "fixture " + that.id + " enters edit mode");
}

void fixtureExitEditMode(Fixture that)
{
    requireId(that);
    EditMode &mode = editMode();
    const std::lock_guard lock(mode.mutex);
    // Leaving is ignored unless that very fixture holds edit mode.
    if (mode.fixtureId != that.id)
        return;
    mode.fixtureId.reset();
    log(LogLevel::Info, logger, "fixture " + that.id + " leaves edit mode");
}

} // namespace quor::engine::fixture

// Test hook: a null id is never in edit mode.
extern "C" bool quor_test_fixture_in_edit_mode(const char *fixture_id)
{
    using namespace quor::engine::fixture;
    EditMode &mode = editMode();
    const std::lock_guard lock(mode.mutex);
    return fixture_id && mode.fixtureId == std::string(fixture_id);
}
