/*
 * Exposes the engine's C entry points. These install the function used to post messages, release
 * synchronous replies and hand out a shutdown callback. A set of test hooks scripts or holds
 * replies, posts JSON messages, reads recorded sink ports and release counts, emits log records
 * and overrides a content hash. Text arguments may be null, and textOf reads null as empty text.
 * JSON arguments that fail to parse are reported with qWarning and then ignored.
 */
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "runtime/json_value.h"
#include "runtime/message.h"
#include "runtime/post.h"
#include "runtime/runtime_state.h"
#include "runtime/shutdown_hooks.h"
#include "runtime/worker.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

using namespace quor::engine;

namespace {

std::string_view textOf(const char *text)
{
    // A null pointer becomes an empty view, so parsing it fails with "unexpected end" instead of
    // dereferencing null.
    return text ? std::string_view(text) : std::string_view();
}

std::optional<Value> parseMessage(const char *json, const char *control)
{
    try {
        return parseJsonValue(textOf(json));
    } catch (const JsonValueError &error) {
        qWarning("quor: %s: message is not valid: %s", control, error.what());
        return std::nullopt;
    }
}

// The shutdown hooks run first, while the worker is still running, and only then is the worker
// stopped.
void stopWorker(void *)
{
    runShutdownHooks();
    worker().stop();
}

} // namespace

extern "C" {

void qbrgen_kelvora_store_post_message(QuorPostMessageFn post)
{
    setPostMessage(post);
}

intptr_t qbrgen_kelvora_init_native_api(const QuorNativeApi *api)
{
    // Both refusals return -1 without touching the post function, so any earlier one stays
    // installed.
    if (!api || !api->post_message) {
        qWarning("quor: native API table refused: no post function");
        return -1;
    }
    if (api->version != QUOR_NATIVE_API_VERSION) {
        qWarning("quor: native API table refused: version %u, expected %u",
                 api->version,
                 QUOR_NATIVE_API_VERSION);
        return -1;
    }
    setPostMessage(api->post_message);
    return 0;
}

void qbrgen_kelvora_release_sync_reply(QuorMessage *reply)
{
    if (!reply)
        return;
    freeMessage(reply);
    // Counted only for non-null replies, so the count tracks replies actually freed; tests read it
    // through quor_test_sync_release_count.
    countSyncRelease();
}

QuorShutdownFn qbrgen_kelvora_shutdown_callback(void)
{
    return &stopWorker;
}

void quor_test_reset(void)
{
    clearScriptedReplies();
    holdReplies(false);
    setContentHashOverride(std::nullopt);
}

void quor_test_script_reply(const char *operation, const char *message_json, int32_t times)
{
    std::optional<Value> message = parseMessage(message_json, "quor_test_script_reply");
    if (!message)
        return;
    // A negative times becomes 0, which on the async path posts nothing.
    addScriptedReply(std::string(textOf(operation)),
                     ScriptedReply{std::move(*message), std::max(times, 0)});
}

void quor_test_hold_replies(bool hold)
{
    holdReplies(hold);
}

bool quor_test_post(int64_t port, const char *message_json)
{
    const std::optional<Value> message = parseMessage(message_json, "quor_test_post");
    // post is called only when parsing succeeded; a bad message returns false without posting.
    return message && post(port, *message);
}

int64_t quor_test_last_sink_port(const char *operation)
{
    return lastSinkPort(textOf(operation));
}

int64_t quor_test_sync_release_count(void)
{
    return syncReleaseCount();
}

void quor_test_emit_log(const char *level, const char *logger, const char *message)
{
    const std::optional<LogLevel> parsed = parseLogLevel(textOf(level));
    // Off is refused as well, because the log never lets an Off record through.
    if (!parsed || *parsed == LogLevel::Off) {
        const std::string name(textOf(level));
        qWarning("quor: quor_test_emit_log: unknown level '%s'; record dropped", name.c_str());
        return;
    }
    quor::engine::log(*parsed, textOf(logger), textOf(message));
}

void quor_test_set_content_hash(int32_t hash)
{
    setContentHashOverride(hash);
}

} // extern "C"
