#include "modules/effect_error_streams.h"

#include "engine_ops.h"

#include <mutex>
#include <vector>

namespace quor::engine::effect {

namespace {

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

} // namespace

void reportEffectError(const EffectError &error)
{
    ErrorStreams &streams = errorStreams();
    const std::lock_guard lock(streams.mutex);
    std::erase_if(streams.sinks,
                  [&error](const Sink<EffectError> &open) { return !open.add(error); });
}

void createEffectErrorStream(Sink<EffectError> sink)
{
    ErrorStreams &streams = errorStreams();
    const std::lock_guard lock(streams.mutex);
    std::erase_if(streams.sinks, [](const Sink<EffectError> &open) { return open.isClosed(); });
    streams.sinks.push_back(std::move(sink));
}

} // namespace quor::engine::effect
