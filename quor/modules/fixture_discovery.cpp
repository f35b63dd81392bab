/*
 * Simulates fixture discovery and pairing. Each opened stream becomes a session that, every 100
 * ms, receives the network's discovery reports that have fallen due since it started, skipping
 * devices that do not answer, until its sink is closed. Pairing checks that the device answers and
 * has the requested type. A Nanoleaf device refuses its first request with not-in-pairing-mode and
 * accepts the next. The module's second registered hook closes every session and forgets those
 * requests.
 */
#include "engine_ops.h"
#include "modules/fixture_network.h"
#include "modules/simulation.h"
#include "quor_contract.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quor::engine::fixture_discovery {

namespace {

using namespace std::chrono_literals;

constexpr simulation::Duration browsePeriod = 100ms;

// One opened discovery stream and how far through the network's reports it is.
struct Session
{
    Sink<FixtureResult> sink;
    simulation::Duration started;
    // Index of the next report in fixture_network::discoveryReports() that this session has not
    // yet handled.
    std::size_t reported = 0;
};

struct Discovery
{
    std::mutex mutex;
    std::vector<Session> sessions;
};

Discovery &discovery()
{
    static Discovery instance;
    return instance;
}

struct Pairing
{
    std::mutex mutex;
    // Nanoleaf devices that answered a pairing request with "not in pairing mode": the user has
    // been asked to hold the power button, so the next request finds the device ready.
    std::set<std::string> askedForPairingMode;
};

Pairing &pairing()
{
    static Pairing instance;
    return instance;
}

FixtureResult resultOf(const fixture_network::Report &report)
{
    const fixture_network::NetworkDevice &device = *report.device;
    // A stale report gives the device's stale address instead of its current one.
    return {device.id, device.type, report.stale ? *device.staleAddress : device.address};
}

bool browse()
{
    Discovery &all = discovery();
    const std::lock_guard lock(all.mutex);
    const simulation::Duration now = simulation::elapsed();
    const std::vector<fixture_network::Report> reports = fixture_network::discoveryReports();
    for (Session &session : all.sessions) {
        // Reports are taken in list order, and the first one not yet due stops the loop. For
        // example, a session started at 2 s with reports after 0 ms and 500 ms gets the first on
        // its next browse and the second from 2.5 s on. A due report for a device that does not
        // answer is used up without being sent.
        while (session.reported < reports.size()
               && session.started + reports[session.reported].after <= now) {
            const fixture_network::Report &report = reports[session.reported++];
            if (fixture_network::reachable(*report.device, now))
                session.sink.add(resultOf(report));
        }
    }
    // Sessions whose sinks are closed are dropped; once none remain, browse returns false to say
    // there is nothing left to do.
    std::erase_if(all.sessions, [](const Session &session) { return session.sink.isClosed(); });
    return !all.sessions.empty();
}

void closeSessions()
{
    Discovery &all = discovery();
    const std::lock_guard lock(all.mutex);
    for (const Session &session : all.sessions)
        session.sink.close();
    all.sessions.clear();
}

PairingResult failed(std::string reason)
{
    return {std::nullopt, PairingError_PairingFailed{std::move(reason)}};
}

[[maybe_unused]] const bool registered = simulation::registerModule(
    {nullptr, [] {
         closeSessions();
         Pairing &state = pairing();
         const std::lock_guard lock(state.mutex);
         state.askedForPairingMode.clear();
     }});

} // namespace

void startDiscovery(Sink<FixtureResult> sink)
{
    {
        Discovery &all = discovery();
        const std::lock_guard lock(all.mutex);
        all.sessions.push_back({std::move(sink), simulation::elapsed()});
    }
    // browse is handed to the simulation under this name, with the 100 ms browsePeriod.
    simulation::every("fixture discovery", browsePeriod, &browse);
}

void stopDiscovery()
{
    closeSessions();
}

PairingResult fixtureResultPair(FixtureResult that)
{
    const fixture_network::NetworkDevice *device = fixture_network::find(that.id);
    // Messages name the device by its IP address, or by its host name when no IP address is given.
    const std::string where = that.address.ipAddress.empty() ? that.address.hostName
                                                             : that.address.ipAddress;
    if (!device || !fixture_network::reachable(*device, simulation::elapsed()))
        return failed("No answer from " + where);
    if (device->type != that.fixtureType)
        return failed("The device at " + where + " is not a "
                      + (that.fixtureType == FixtureType::nanoleaf ? "Nanoleaf" : "WLED")
                      + " device");
    if (device->type == FixtureType::nanoleaf) {
        Pairing &state = pairing();
        const std::lock_guard lock(state.mutex);
        // insert returns true only when the id was not yet marked. The first request marks it and
        // answers not-in-pairing-mode; the second unmarks it and pairs, so a third would be
        // refused again.
        if (state.askedForPairingMode.insert(device->id).second)
            return {std::nullopt, PairingError_NotInPairingMode{}};
        state.askedForPairingMode.erase(device->id);
    }
    // A new pairing starts at full maximum brightness, with its health read now and its engine
    // data built from the caller's address.
    return {FixtureDevice{device->id,
                          that.address.name,
                          device->model,
                          device->lightCount,
                          device->fps,
                          1.0f,
                          fixture_network::health(*device, simulation::elapsed()),
                          fixture_network::engineData(device->type, that.address)},
            std::nullopt};
}

} // namespace quor::engine::fixture_discovery

// Test hook counting the sessions whose sinks are still open.
extern "C" int64_t quor_test_discovery_stream_count(void)
{
    using namespace quor::engine::fixture_discovery;
    Discovery &all = discovery();
    const std::lock_guard lock(all.mutex);
    return std::count_if(all.sessions.begin(), all.sessions.end(), [](const Session &session) {
        return !session.sink.isClosed();
    });
}

extern "C" void quor_test_discovery_forget_pairing(void)
{
    using namespace quor::engine::fixture_discovery;
    Pairing &state = pairing();
    const std::lock_guard lock(state.mutex);
    state.askedForPairingMode.clear();
}

extern "C" void quor_test_discovery_simulate_devices(int32_t count)
{
    // A negative count is treated as zero.
    quor::engine::fixture_network::simulateExtraDevices(std::size_t(std::max(count, 0)));
}

extern "C" bool quor_test_discovery_name_device(int32_t index, const char *name, const char *model)
{
    // False for a negative index or a null name or model, without calling the network.
    return index >= 0 && name && model
        && quor::engine::fixture_network::nameExtraDevice(std::size_t(index), name, model);
}
