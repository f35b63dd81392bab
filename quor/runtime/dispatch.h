#pragma once

#include "quor_contract.h"
#include "runtime/value.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace quor::engine {

using Work = std::function<Value()>;

// Runs `work` on the engine's worker thread, in call order, and posts exactly one reply
// [action, payload] to `port`: 0 with the result, 1 for OperationError / TypedError, 3 (panic) for
// anything else thrown.
void dispatchAsync(std::int64_t port, std::string_view operation, Work work);

// Runs `work` on the calling thread and returns a reply object that the caller releases with
// qbrgen_kelvora_release_sync_reply.
QuorMessage *dispatchSync(std::string_view operation, Work work);

// Parses the decimal port number that a stream operation receives for its sink.
std::int64_t parseSinkPort(std::string_view text);

} // namespace quor::engine
