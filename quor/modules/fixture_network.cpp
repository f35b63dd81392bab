/*
 * Simulates a small local network of light fixtures for discovery and pairing: five fixed devices
 * built once, plus any number of extra WLED devices added at run time for crowded-network
 * measurements. The extra devices live in a shared, mutex-guarded store whose deques keep every
 * version ever made, so pointers handed out by find() and discoveryReports() stay valid while
 * `current` is repointed on each rename or resize. reachable() and health() derive a device's
 * state from the simulated time alone. engineData() and addressFromEngineData() write and read the
 * compact JSON kept for a paired device.
 */
#include "modules/fixture_network.h"

#include "modules/json_fields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <deque>
#include <limits>
#include <mutex>

namespace quor::engine::fixture_network {

namespace {

using namespace std::chrono_literals;

const QString typeKey = QStringLiteral("type");
const QString serviceNameKey = QStringLiteral("serviceName");
const QString nameKey = QStringLiteral("name");
const QString hostNameKey = QStringLiteral("hostName");
const QString ipAddressKey = QStringLiteral("ipAddress");
const QString portKey = QStringLiteral("port");

constexpr std::uint16_t nanoleafPort = 16021;
constexpr std::uint16_t wledPort = 80;

// The name is kept as typed for the service and display name, and spaces become hyphens only in
// the host name. For example, "Shapes 4D2F" gives "Shapes 4D2F._nanoleafapi._tcp.local." and
// "Shapes-4D2F.local.", on port 16021.
FixtureAddress nanoleafAddress(const std::string &name, const std::string &ip)
{
    std::string host = name;
    std::replace(host.begin(), host.end(), ' ', '-');
    return {name + "._nanoleafapi._tcp.local.", name, host + ".local.", ip, nanoleafPort};
}

// The service and host names are built from the id, not the display name, so the name may hold any
// characters.
FixtureAddress wledAddress(const std::string &id, const std::string &name, const std::string &ip)
{
    return {id + "._wled._tcp.local.", name, id + ".local.", ip, wledPort};
}

std::vector<NetworkDevice> makeDevices()
{
    std::vector<NetworkDevice> all;
    // The only device with a stale address: discovery can report it first at the cached .41 before
    // its current .57.
    all.push_back({"nanoleaf-4d2f",
                   FixtureType::nanoleaf,
                   "NL42",
                   9,
                   10,
                   nanoleafAddress("Shapes 4D2F", "192.168.1.57"),
                   nanoleafAddress("Shapes 4D2F", "192.168.1.41"),
                   {},
                   std::nullopt});
    all.push_back({"wled-a1b2c3",
                   FixtureType::wled,
                   "WLED 0.14.0",
                   60,
                   42,
                   wledAddress("wled-a1b2c3", "Desk Strip", "192.168.1.23"),
                   std::nullopt,
                   {},
                   std::nullopt});
    // Names are whatever their owners typed into the device.
    all.push_back({"wled-5e6f70",
                   FixtureType::wled,
                   "WLED 0.14.0",
                   144,
                   30,
                   wledAddress("wled-5e6f70", "Shelf <LED> \"100%\" %1", "192.168.1.52"),
                   std::nullopt,
                   {},
                   std::nullopt});
    // With an 8 s presence cycle, this device answers for the first 4 s of every 8 s and is off
    // for the rest.
    all.push_back({"wled-d4e5f6",
                   FixtureType::wled,
                   "WLED 0.13.3",
                   150,
                   30,
                   wledAddress("wled-d4e5f6", "Porch", "192.168.1.88"),
                   std::nullopt,
                   {},
                   8s});
    // Reachable but carrying warnings, so health() reports a warning for it, never Ok.
    all.push_back({"nanoleaf-77c0",
                   FixtureType::nanoleaf,
                   "NL59",
                   18,
                   10,
                   nanoleafAddress("Lines 77C0", "192.168.1.64"),
                   std::nullopt,
                   {"Firmware update available", "Panel 7 does not respond"},
                   std::nullopt});
    return all;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// Extra devices are spread evenly from 200 ms up to, but not including, 200 ms + 2800 ms.
constexpr simulation::Duration extraReportsFirst = 200ms;
constexpr simulation::Duration extraReportsSpan = 2800ms;

// Devices put on the network for a measurement or a test. They are only ever added, so a
// pointer to one stays valid while discovery and health checks use it: a renamed device is a new
// one in the same place. `current` holds the version of each place on the network now.
struct ExtraDevices
{
    // Guards all three containers; find(), discoveryReports() and the two editing functions each
    // take it.
    std::mutex mutex;
    // Version i is the unrenamed extra device i. This deque only grows, so a later, smaller count
    // leaves its elements in place for pointers still held.
    std::deque<NetworkDevice> ownNames;
    // Every renamed copy ever made, never removed; deque push_back keeps earlier elements where
    // they are.
    std::deque<NetworkDevice> renamed;
    // One pointer per extra device on the network now, into either deque; its size is the last
    // count given.
    std::vector<const NetworkDevice *> current;
};

ExtraDevices &extraDevices()
{
    static ExtraDevices extras;
    return extras;
}

NetworkDevice extraDevice(std::size_t index)
{
    const std::string id = "wled-sim" + std::to_string(index + 1);
    const std::string ip
        = "10.0." + std::to_string(index / 250) + '.' + std::to_string(index % 250 + 2);
    return {id,
            FixtureType::wled,
            "WLED 0.14.0",
            30,
            30,
            wledAddress(id, "Simulated Strip " + std::to_string(index + 1), ip),
            std::nullopt,
            {},
            std::nullopt};
}

} // namespace

// Built on first use and never changed, so references into it stay valid for the whole run.
const std::vector<NetworkDevice> &devices()
{
    static const std::vector<NetworkDevice> all = makeDevices();
    return all;
}

// Searches the built-in devices first and then only the current version of each extra device, so a
// superseded version of a renamed device is not found by its id.
const NetworkDevice *find(std::string_view id)
{
    const auto matches = [id](const NetworkDevice &device) {
        return device.id == id;
    };
    const std::vector<NetworkDevice> &all = devices();
    if (const auto found = std::find_if(all.begin(), all.end(), matches); found != all.end())
        return &*found;
    ExtraDevices &extras = extraDevices();
    const std::lock_guard lock(extras.mutex);
    const auto found = std::find_if(extras.current.begin(),
                                    extras.current.end(),
                                    [&](const NetworkDevice *device) { return matches(*device); });
    return found == extras.current.end() ? nullptr : *found;
}

void simulateExtraDevices(std::size_t count)
{
    ExtraDevices &extras = extraDevices();
    const std::lock_guard lock(extras.mutex);
    // Only new places get a fresh device; existing unrenamed versions are reused, so growing the
    // count again returns the same objects.
    while (extras.ownNames.size() < count)
        extras.ownNames.push_back(extraDevice(extras.ownNames.size()));
    // Rebuilding `current` from `ownNames` also drops every rename: after any call, each place
    // shows its own generated name again.
    extras.current.clear();
    for (std::size_t i = 0; i < count; ++i)
        extras.current.push_back(&extras.ownNames[i]);
}

bool nameExtraDevice(std::size_t index, std::string name, std::string model)
{
    ExtraDevices &extras = extraDevices();
    const std::lock_guard lock(extras.mutex);
    if (index >= extras.current.size())
        return false;
    // The copy starts from the current version, so a second rename keeps the id and address and
    // replaces only the name and model of the first.
    NetworkDevice device = *extras.current[index];
    device.address.name = std::move(name);
    device.model = std::move(model);
    extras.renamed.push_back(std::move(device));
    extras.current[index] = &extras.renamed.back();
    return true;
}

bool reachable(const NetworkDevice &device, simulation::Duration at)
{
    if (!device.presenceCycle)
        return true;
    // Off during the second half of each cycle: with an 8 s cycle, 3 s and 11 s are reachable (3 <
    // 4), while 5 s is not (5 % 8 = 5 ≥ 4).
    return at % *device.presenceCycle < *device.presenceCycle / 2;
}

FixtureHealth health(const NetworkDevice &device, simulation::Duration at)
{
    // Reachability is checked first, so a device with warnings that is off the network reports
    // unreachable rather than its warnings.
    if (!reachable(device, at))
        return FixtureHealth_Unreachable{"No answer from " + device.address.ipAddress};
    if (!device.warnings.empty())
        return FixtureHealth_Warning{device.warnings};
    return FixtureHealth_Ok{};
}

std::vector<Report> discoveryReports()
{
    // The built-in schedule resolves its pointers once, on the first call; extra devices are added
    // fresh on every call.
    static const std::vector<Report> builtIn = [] {
        const auto device = [](std::string_view id) { return find(id); };
        return std::vector<Report>{
            {400ms, device("nanoleaf-4d2f"), true},
            {900ms, device("wled-a1b2c3"), false},
            {1500ms, device("wled-5e6f70"), false},
            {2100ms, device("wled-d4e5f6"), false},
            {2600ms, device("nanoleaf-4d2f"), false},
            {3200ms, device("nanoleaf-77c0"), false},
        };
    }();
    std::vector<Report> reports = builtIn;
    ExtraDevices &extras = extraDevices();
    const std::lock_guard lock(extras.mutex);
    // Signed so that the Duration arithmetic below stays in a signed type; with zero extra devices
    // the loop does not run.
    const auto count = std::int64_t(extras.current.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // Multiplying before dividing keeps the spacing exact. With count 4, the reports come at
        // 200, 900, 1600 and 2300 ms.
        const auto after = extraReportsFirst + extraReportsSpan * i / count;
        reports.push_back({after, extras.current[std::size_t(i)], false});
    }
    // Stable, so at equal times the built-in reports stay ahead of the extras, and the extras keep
    // their index order.
    std::stable_sort(reports.begin(), reports.end(), [](const Report &a, const Report &b) {
        return a.after < b.after;
    });
    return reports;
}

std::string engineData(FixtureType type, const FixtureAddress &address)
{
    // The type is written as "nanoleaf" for a Nanoleaf fixture and "wled" for every other type;
    // the port is written as a JSON number.
    const QJsonObject data{
        {typeKey,
         type == FixtureType::nanoleaf ? QStringLiteral("nanoleaf") : QStringLiteral("wled")},
        {serviceNameKey, qt(address.serviceName)},
        {nameKey, qt(address.name)},
        {hostNameKey, qt(address.hostName)},
        {ipAddressKey, qt(address.ipAddress)},
        {portKey, address.port},
    };
    return QJsonDocument(data).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<FixtureAddress> addressFromEngineData(std::string_view text)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(text.data(), qsizetype(text.size())));
    // Anything that does not parse, or whose top level is an array or scalar, gives no address.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject data = document.object();
    const std::optional<qint64> port = wholeNumber(data.value(portKey));
    const auto isText = [&data](const QString &key) { return data.value(key).isString(); };
    // The type key is not read back. A port such as 70000 or -1 falls outside the uint16 range and
    // is rejected before the cast, as is a missing or non-text name field.
    if (!port || *port < 0 || *port > std::numeric_limits<std::uint16_t>::max()
        || !isText(serviceNameKey) || !isText(nameKey) || !isText(hostNameKey)
        || !isText(ipAddressKey)) {
        return std::nullopt;
    }
    return FixtureAddress{data.value(serviceNameKey).toString().toStdString(),
                          data.value(nameKey).toString().toStdString(),
                          data.value(hostNameKey).toString().toStdString(),
                          data.value(ipAddressKey).toString().toStdString(),
                          static_cast<std::uint16_t>(*port)};
}

} // namespace quor::engine::fixture_network
