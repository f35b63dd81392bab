#pragma once

#include "runtime/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quor::engine {

// The content hash set by quor_test_set_content_hash, if any.
std::optional<std::int32_t> contentHashOverride();
void setContentHashOverride(std::optional<std::int32_t> hash);

// A reply that replaces the next call of one operation: `message` is the whole reply, posted
// `times` times (asynchronous calls and streams) or returned once (synchronous calls).
struct ScriptedReply
{
    Value message;
    int times = 1;
};

// Scripts for one operation are used up in the order they were added.
void addScriptedReply(std::string operation, ScriptedReply reply);
std::optional<ScriptedReply> takeScriptedReply(std::string_view operation);
void clearScriptedReplies();

void recordSinkPort(std::string_view operation, std::int64_t port);
// -1 when no stream of `operation` was opened yet.
std::int64_t lastSinkPort(std::string_view operation);

void countSyncRelease();
std::int64_t syncReleaseCount();

} // namespace quor::engine
