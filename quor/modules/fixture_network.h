#pragma once

#include "engine_types.h"
#include "modules/simulation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The simulated local network that discovery browses and paired devices are reached on.
namespace quor::engine::fixture_network {

struct NetworkDevice
{
    std::string id;
    FixtureType type;
    std::string model;
    std::int32_t lightCount;
    std::int32_t fps;
    // Where the device answers now; a device that moved may first be reported at a stale
    // address that a resolver still had cached.
    FixtureAddress address;
    std::optional<FixtureAddress> staleAddress;
    // What the device reports about itself when reachable; none means healthy.
    std::vector<std::string> warnings;
    // Devices that are switched off now and then: in each cycle of this length, the second half
    // is spent off the network.
    std::optional<simulation::Duration> presenceCycle;
};

const std::vector<NetworkDevice> &devices();
const NetworkDevice *find(std::string_view id);

// Whether the device answers at the given simulated time.
bool reachable(const NetworkDevice &device, simulation::Duration at);
// The health a paired device has at the given simulated time.
FixtureHealth health(const NetworkDevice &device, simulation::Duration at);

// When, counted from the start of a discovery, the network reports each device: the results in
// report order. A device that is off the network at the time is not reported.
struct Report
{
    simulation::Duration after;
    const NetworkDevice *device;
    bool stale;
};
std::vector<Report> discoveryReports();

// Puts `count` more WLED devices on the network, each with its own name, reported one after
// another within the first three seconds of a discovery; 0 takes them off again. For measuring a
// crowded network.
void simulateExtraDevices(std::size_t count);
// Gives the extra device at `index` the name it is discovered by and the model it reports when
// paired, as its owner typed them; false when no such device is on the network.
bool nameExtraDevice(std::size_t index, std::string name, std::string model);

// What the engine keeps in a paired device's engineData: its kind and where it answered.
std::string engineData(FixtureType type, const FixtureAddress &address);
// The address kept in engineData; none when the text is not what engineData() writes.
std::optional<FixtureAddress> addressFromEngineData(std::string_view text);

} // namespace quor::engine::fixture_network
