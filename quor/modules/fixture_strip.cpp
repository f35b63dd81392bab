/*
 * Edits a strip fixture's list of mapped devices by value. Each operation validates its index or
 * light range, and either throws OperationError or changes the list. It then calls laidOut() to
 * recompute every mapping's place on the strip and the strip's width. Nothing is stored until
 * stripFixtureWrite(), which passes the fixture to fixture::store().
 */
#include "engine_ops.h"
#include "modules/fixture.h"
#include "runtime/errors.h"

#include <algorithm>
#include <limits>
#include <string>

// A strip fixture's mappings lie one after another along the strip, in list order. Every edit is
// computed from the strip fixture passed in alone and stores nothing; indices and ranges come from
// outside, so each is checked before it is used.
namespace quor::engine::strip_fixture {

namespace {

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    // Comparing against max - b avoids computing a + b when it would wrap. For example, max - 1
    // plus 5 gives max.
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Places each mapping after the previous one on the strip; the strip is as long as its mappings.
StripFixture laidOut(StripFixture strip)
{
    // With mapped widths 30 and 20, the mappings land at x = 0 and x = 30, and the strip is 50
    // wide.
    std::uint64_t offset = 0;
    for (MappedDevice &device : strip.fixture.mappedDevices) {
        device.fixtureRect.x = offset;
        device.fixtureRect.width = device.deviceRect.width;
        offset = saturatingAdd(offset, device.deviceRect.width);
    }
    strip.fixture.width = offset;
    return strip;
}

std::size_t checkedIndex(const StripFixture &strip, std::int64_t index, const char *what)
{
    const std::size_t count = strip.fixture.mappedDevices.size();
    // The sign is checked before the unsigned compare, so -1 is rejected rather than turned into a
    // huge index.
    if (index < 0 || std::uint64_t(index) >= count) {
        throw OperationError(std::string(what) + " " + std::to_string(index)
                             + " is out of range: the strip has " + std::to_string(count)
                             + " mapped devices");
    }
    return std::size_t(index);
}

// The range of `length` lights from light `start` must lie within the device's lights.
void checkRange(std::uint64_t start, std::uint64_t length, std::int64_t lightCount)
{
    if (lightCount < 0)
        throw OperationError("a device cannot have " + std::to_string(lightCount) + " lights");
    const auto count = std::uint64_t(lightCount);
    // Written so that start + length is never computed. With 10 lights, start 8 and length 3 fails
    // because 8 > 10 - 3, and start 7 and length 3 fits. A zero-length range fits at any start up
    // to the count.
    if (length > count || start > count - length) {
        throw OperationError("the range of " + std::to_string(length) + " lights from light "
                             + std::to_string(start) + " does not fit the device's "
                             + std::to_string(count) + " lights");
    }
}

void checkRange(std::int64_t start, std::int64_t length, std::int64_t lightCount)
{
    // Negative values are rejected here, before the casts to unsigned in the overload above.
    if (start < 0 || length < 0) {
        throw OperationError("a range of lights cannot start at " + std::to_string(start)
                             + " or have " + std::to_string(length) + " lights");
    }
    checkRange(std::uint64_t(start), std::uint64_t(length), lightCount);
}

} // namespace

StripFixture stripFixtureNewFromFixture(Fixture fixture)
{
    return {std::move(fixture)};
}

std::vector<MappedDevice> stripFixtureMappedDevices(StripFixture that)
{
    // The strip is taken by value, so its members can be moved out.
    return std::move(that.fixture.mappedDevices);
}

std::string stripFixtureId(StripFixture that)
{
    return std::move(that.fixture.id);
}

StripFixture stripFixtureReorderDevices(StripFixture that,
                                        std::int64_t oldIndex,
                                        std::int64_t newIndex)
{
    const std::size_t from = checkedIndex(that, oldIndex, "old index");
    // The new index counts places once the mapping has been taken out, so it has the same range.
    const std::size_t to = checkedIndex(that, newIndex, "new index");
    auto &devices = that.fixture.mappedDevices;
    MappedDevice moved = std::move(devices[from]);
    devices.erase(devices.begin() + std::ptrdiff_t(from));
    devices.insert(devices.begin() + std::ptrdiff_t(to), std::move(moved));
    return laidOut(std::move(that));
}

StripFixture stripFixtureSetFlipped(StripFixture that, std::int64_t index, bool flipped)
{
    // The index is checked inside the subscript, so an out-of-range index throws before the
    // access.
    that.fixture.mappedDevices[checkedIndex(that, index, "index")].flipped = flipped;
    return laidOut(std::move(that));
}

StripFixture stripFixtureAdjustMappingSize(StripFixture that,
                                           std::int64_t index,
                                           std::int64_t start,
                                           std::int64_t length,
                                           std::int64_t deviceLightCount)
{
    // The index is checked before the range, so a bad index is reported even when the range is
    // also wrong.
    MappedDevice &device = that.fixture.mappedDevices[checkedIndex(that, index, "index")];
    checkRange(start, length, deviceLightCount);
    device.deviceRect.x = std::uint64_t(start);
    device.deviceRect.width = std::uint64_t(length);
    return laidOut(std::move(that));
}

StripFixture stripFixtureRemoveDevice(StripFixture that, std::int64_t index)
{
    auto &devices = that.fixture.mappedDevices;
    // The index is checked before the erase runs; the remaining mappings close up in laidOut().
    devices.erase(devices.begin() + std::ptrdiff_t(checkedIndex(that, index, "index")));
    return laidOut(std::move(that));
}

StripFixture stripFixtureAddDevice(StripFixture that,
                                   FixtureDevice device,
                                   std::uint64_t start,
                                   std::uint64_t length,
                                   bool flipped)
{
    // Only an empty id is rejected; an id already mapped on this strip is accepted and added
    // again.
    if (device.id.empty())
        throw OperationError("a device needs an id to be mapped");
    checkRange(start, length, device.lightCount);
    // The device rectangle takes the given start and length. The fixture rectangle is set here as
    // a placeholder, and laidOut() then moves it to the end of the strip.
    that.fixture.mappedDevices.push_back(
        {std::move(device.id), Rect{start, 0, length, 1}, Rect{0, 0, length, 1}, flipped, false});
    return laidOut(std::move(that));
}

void stripFixtureWrite(StripFixture that)
{
    fixture::store(std::move(that.fixture));
}

} // namespace quor::engine::strip_fixture
