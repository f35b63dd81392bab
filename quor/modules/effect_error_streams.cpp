#include "modules/effect_error_streams.h"

#include "engine_ops.h"
#include "runtime/sink_set.h"

#include <mutex>

namespace quor::engine::effect {

namespace {

struct ErrorStreams
{
    // Held while posting so that every stream sees errors in the same order.
    std::mutex mutex;
    SinkSet<EffectError> sinks;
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
    streams.sinks.post(error);
}

void createEffectErrorStream(Sink<EffectError> sink)
{
    ErrorStreams &streams = errorStreams();
    const std::lock_guard lock(streams.mutex);
    streams.sinks.add(std::move(sink));
}

} // namespace quor::engine::effect
