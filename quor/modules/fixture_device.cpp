/*
 * Keeps paired fixture devices as a JSON list in the store's "fixtureDevices" section, changed by
 * read-modify-write under one mutex. A simulated task compares each stored device with the
 * simulated network every second. It writes and broadcasts only the healths that changed, and
 * reports false once no stored device is on that network. Listing or adding devices asks the
 * simulation for that watch again. Refreshing a device reads its model, size, frame rate, health
 * and engine data from the network while the device answers. Every broadcast happens after the
 * mutex is released.
 */
#include "engine_ops.h"
#include "modules/app_events.h"
#include "modules/fixture_network.h"
#include "modules/json_fields.h"
#include "modules/simulation.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace quor::engine::fixture_device {

namespace {

using namespace std::chrono_literals;

const QString section = QStringLiteral("fixtureDevices");
const QString devicesKey = QStringLiteral("devices");
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString modelKey = QStringLiteral("model");
const QString lightCountKey = QStringLiteral("lightCount");
const QString fpsKey = QStringLiteral("fps");
const QString maxBrightnessKey = QStringLiteral("maxBrightness");
const QString healthKey = QStringLiteral("health");
const QString engineDataKey = QStringLiteral("engineData");
const QString kindKey = QStringLiteral("kind");
const QString messageKey = QStringLiteral("message");
const QString messagesKey = QStringLiteral("messages");

constexpr simulation::Duration healthCheckPeriod = 1s;

// Paired devices change by read-modify-write of their section, from calls and from the health
// monitor.
std::mutex &deviceMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QJsonObject healthJson(const FixtureHealth &health)
{
    // The cases follow the variant's alternative order: 1 unreachable, 2 warning, 3 error. The
    // default, which covers index 0, writes ok. healthFromJson reads the same kind texts back.
    switch (health.index()) {
    case 1:
        return {{kindKey, QStringLiteral("unreachable")},
                {messageKey, qt(std::get<FixtureHealth_Unreachable>(health).field0)}};
    case 2: {
        QJsonArray messages;
        for (const std::string &text : std::get<FixtureHealth_Warning>(health).field0)
            messages.append(qt(text));
        return {{kindKey, QStringLiteral("warning")}, {messagesKey, messages}};
    }
    case 3:
        return {{kindKey, QStringLiteral("error")},
                {messageKey, qt(std::get<FixtureHealth_Error>(health).field0)}};
    default:
        return {{kindKey, QStringLiteral("ok")}};
    }
}

FixtureHealth healthFromJson(const JsonFields &fields)
{
    const QString kind = fields.text(kindKey);
    if (kind == QLatin1StringView("ok"))
        return FixtureHealth_Ok{};
    if (kind == QLatin1StringView("unreachable"))
        return FixtureHealth_Unreachable{utf8(fields.text(messageKey))};
    if (kind == QLatin1StringView("error"))
        return FixtureHealth_Error{utf8(fields.text(messageKey))};
    if (kind == QLatin1StringView("warning")) {
        // A warning needs a messages list in which every entry is a text; a failing entry is named
        // by its index.
        const QJsonArray messages = fields.array(messagesKey);
        std::vector<std::string> texts;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (!messages.at(i).isString())
                JsonFields::fail(JsonFields::place(fields.place(messagesKey), i),
                                 QStringLiteral("is not a text"));
            texts.push_back(utf8(messages.at(i).toString()));
        }
        return FixtureHealth_Warning{std::move(texts)};
    }
    // Any other kind text fails at the kind's place.
    JsonFields::fail(fields.place(kindKey), QStringLiteral("is not a kind of health"));
}

QJsonObject deviceJson(const FixtureDevice &device)
{
    // maxBrightness is widened to double for JSON and narrowed back to float by deviceFromJson;
    // the light count and fps go as plain JSON numbers.
    return {{idKey, qt(device.id)},
            {nameKey, qt(device.name)},
            {modelKey, qt(device.model)},
            {lightCountKey, device.lightCount},
            {fpsKey, device.fps},
            {maxBrightnessKey, double(device.maxBrightness)},
            {healthKey, healthJson(device.health)},
            {engineDataKey, qt(device.engineData)}};
}

std::int32_t int32Field(const JsonFields &fields, const QString &key)
{
    // Read as a 64-bit integer and refused outside the int32 range, so 3000000000 fails instead of
    // wrapping.
    const qint64 value = fields.integer(key);
    if (value < std::numeric_limits<std::int32_t>::min()
        || value > std::numeric_limits<std::int32_t>::max())
        JsonFields::fail(fields.place(key), QStringLiteral("is out of range"));
    return static_cast<std::int32_t>(value);
}

FixtureDevice deviceFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    return {utf8(fields.text(idKey)),
            utf8(fields.text(nameKey)),
            utf8(fields.text(modelKey)),
            int32Field(fields, lightCountKey),
            int32Field(fields, fpsKey),
            static_cast<float>(fields.number(maxBrightnessKey)),
            healthFromJson(fields.object(healthKey)),
            utf8(fields.text(engineDataKey))};
}

std::vector<FixtureDevice> readDevices()
{
    // A missing section or devices key gives no devices.
    const QJsonArray items = state::store().section(section).value(devicesKey).toArray();
    std::vector<FixtureDevice> devices;
    devices.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        devices.push_back(deviceFromJson(items.at(i), JsonFields::place(devicesKey, i)));
    return devices;
}

void writeDevices(const std::vector<FixtureDevice> &devices)
{
    QJsonArray items;
    for (const FixtureDevice &device : devices)
        items.append(deviceJson(device));
    state::store().setSection(section, {{devicesKey, items}});
}

// Registered during static initialisation: the store's check for this section is given
// deviceFromJson as the reader of each entry under devices.
[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          stored.keepReadableEntries(devicesKey, &deviceFromJson);
      });

// The pointer points into devices and stays valid only until that vector grows or has entries
// erased.
FixtureDevice *find(std::vector<FixtureDevice> &devices, const std::string &id)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&id](const auto &device) {
        return device.id == id;
    });
    return found == devices.end() ? nullptr : &*found;
}

// Throws OperationError naming the id when no stored device has it.
FixtureDevice &require(std::vector<FixtureDevice> &devices, const std::string &id)
{
    if (FixtureDevice *device = find(devices, id))
        return *device;
    throw OperationError("no paired fixture device has the id " + id);
}

// One look at every paired device the simulated network knows; devices it does not know keep
// the health they were stored with. False once there is nothing to watch.
bool checkHealth()
{
    // Changed ids are gathered under the mutex and broadcast only after it is released.
    std::vector<std::string> changed;
    bool watching = false;
    {
        const std::lock_guard lock(deviceMutex());
        std::vector<FixtureDevice> devices = readDevices();
        const simulation::Duration now = simulation::elapsed();
        for (FixtureDevice &device : devices) {
            const fixture_network::NetworkDevice *onNetwork = fixture_network::find(device.id);
            // A stored device the network does not know is skipped and keeps its stored health.
            if (!onNetwork)
                continue;
            watching = true;
            FixtureHealth health = fixture_network::health(*onNetwork, now);
            if (health != device.health) {
                device.health = std::move(health);
                changed.push_back(device.id);
            }
        }
        // The section is written only when at least one health changed.
        if (!changed.empty())
            writeDevices(devices);
    }
    for (const std::string &id : changed)
        app_events::broadcast(AppEvent_FixtureDeviceHealthChanged{id});
    // watching is false when no stored device is known to the network, which includes the case
    // where none is stored.
    return watching;
}

void watchHealth()
{
    // Hands checkHealth to the simulation under this name, with the one-second healthCheckPeriod.
    simulation::every("fixture device health", healthCheckPeriod, &checkHealth);
}

// Registered during static initialisation, with watchHealth as the first hook and no second one.
[[maybe_unused]] const bool registered = simulation::registerModule({&watchHealth, nullptr});

} // namespace

std::vector<FixtureDevice> fixtureDeviceAll()
{
    std::vector<FixtureDevice> devices;
    {
        const std::lock_guard lock(deviceMutex());
        devices = readDevices();
    }
    // The watch is requested only after the lock is released, because checkHealth takes the same
    // mutex.
    watchHealth();
    return devices;
}

void fixtureDeviceAdd(FixtureDevice that)
{
    // An empty id throws before anything is read. Otherwise the device replaces the stored one
    // with the same id, or goes at the end.
    if (that.id.empty())
        throw OperationError("a fixture device needs an id to be stored");
    {
        const std::lock_guard lock(deviceMutex());
        std::vector<FixtureDevice> devices = readDevices();
        if (FixtureDevice *same = find(devices, that.id))
            *same = std::move(that);
        else
            devices.push_back(std::move(that));
        writeDevices(devices);
    }
    watchHealth();
}

void fixtureDeviceDelete(FixtureDevice that)
{
    const std::lock_guard lock(deviceMutex());
    std::vector<FixtureDevice> devices = readDevices();
    // Throws before erasing when the id is not stored, so deleting an unknown device is an error
    // rather than a no-op.
    require(devices, that.id);
    std::erase_if(devices, [&that](const FixtureDevice &device) { return device.id == that.id; });
    writeDevices(devices);
}

void fixtureDeviceSetMaxBrightness(FixtureDevice that, float brightness)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too; 0 and 1 themselves are allowed.
    if (!(brightness >= 0 && brightness <= 1)) {
        std::ostringstream text;
        text << "the maximum brightness must be between 0 and 1, not " << brightness;
        throw OperationError(text.str());
    }
    const std::lock_guard lock(deviceMutex());
    std::vector<FixtureDevice> devices = readDevices();
    require(devices, that.id).maxBrightness = brightness;
    writeDevices(devices);
}

std::optional<FixtureDevice> fixtureDeviceRefreshConfig(FixtureDevice that)
{
    std::optional<FixtureDevice> refreshed;
    bool healthChanged = false;
    {
        const std::lock_guard lock(deviceMutex());
        std::vector<FixtureDevice> devices = readDevices();
        FixtureDevice &stored = require(devices, that.id);
        const fixture_network::NetworkDevice *onNetwork = fixture_network::find(that.id);
        const simulation::Duration now = simulation::elapsed();
        // A device that does not answer has no configuration to read.
        if (!onNetwork || !fixture_network::reachable(*onNetwork, now))
            return std::nullopt;
        // Starting from the stored device keeps its id, name and maxBrightness; only the fields
        // the network reports are replaced.
        FixtureDevice read = stored;
        read.model = onNetwork->model;
        read.lightCount = onNetwork->lightCount;
        read.fps = onNetwork->fps;
        read.health = fixture_network::health(*onNetwork, now);
        read.engineData = fixture_network::engineData(onNetwork->type, onNetwork->address);
        healthChanged = read.health != stored.health;
        // The store is written only when the network changed something.
        if (read != stored) {
            stored = read;
            writeDevices(devices);
        }
        // The result is also empty when the read device equals the caller's copy. An empty result
        // therefore means either no answer or nothing new for the caller.
        if (read != that)
            refreshed = std::move(read);
    }
    // Broadcast after the lock is released, and only when the health changed.
    if (healthChanged)
        app_events::broadcast(AppEvent_FixtureDeviceHealthChanged{that.id});
    return refreshed;
}

FixtureAddress fixtureDeviceNetworkAddress(FixtureDevice that)
{
    // When the engine data holds no address, the device's name fills the second field and the rest
    // stay empty, with 0 last.
    if (std::optional<FixtureAddress> address = fixture_network::addressFromEngineData(
            that.engineData))
        return std::move(*address);
    return {{}, that.name, {}, {}, 0};
}

} // namespace quor::engine::fixture_device
