/*
 * Runs an engine operation's work and turns the outcome into a two-element reply list [action,
 * payload]. The reply is either posted later to a port from the worker thread or built at once as
 * a C message. Before any work runs, takeScriptedReply is asked for a scripted reply under the
 * operation name, and when one exists the work is not run at all. runWork maps every thrown error
 * onto an action code, so no exception crosses back to the caller. parseSinkPort reads the port
 * text that a stream operation receives.
 */
#include "runtime/dispatch.h"

#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "runtime/message.h"
#include "runtime/post.h"
#include "runtime/runtime_state.h"
#include "runtime/worker.h"

#include <charconv>
#include <exception>
#include <string>

namespace quor::engine {

namespace {

constexpr std::int32_t Success = 0;
constexpr std::int32_t Failure = 1;
constexpr std::int32_t Panic = 3;

Value reply(std::int32_t action, Value payload)
{
    return Value::list({Value(action), std::move(payload)});
}

Value panicReply(std::string_view operation, const std::string &text)
{
    log(LogLevel::Error, "quor.dispatch", std::string(operation) + " panicked: " + text);
    return reply(Panic, text);
}

// Turns every outcome of `work` into a reply; nothing thrown escapes to the caller.
Value runWork(std::string_view operation, const Work &work)
{
    // Catch order matters: TypedError and OperationError both derive from std::runtime_error, so
    // they must come before std::exception or they would be reported as panics.
    try {
        return reply(Success, work());
    } catch (const TypedError &error) {
        return reply(Failure, error.payload());
    } catch (const OperationError &error) {
        return reply(Failure, std::string(error.what()));
    } catch (const std::exception &error) {
        return panicReply(operation, error.what());
    } catch (...) {
        return panicReply(operation, "unknown exception");
    }
}

} // namespace

void dispatchAsync(std::int64_t port, std::string_view operation, Work work)
{
    if (std::optional<ScriptedReply> scripted = takeScriptedReply(operation)) {
        // Queued like real work so that scripted and real replies keep their call order.
        worker().enqueue([port, scripted = std::move(*scripted)] {
            // The scripted message is posted `times` times, so a count of zero posts nothing and
            // that call gets no reply at all.
            for (int i = 0; i < scripted.times; ++i)
                postReply(port, scripted.message);
        });
        return;
    }
    // The operation name is copied into a std::string because the caller's string_view need not
    // live until the queued task runs.
    worker().enqueue([port, operation = std::string(operation), work = std::move(work)] {
        postReply(port, runWork(operation, work));
    });
}

QuorMessage *dispatchSync(std::string_view operation, Work work)
{
    // Only the scripted message is used here; its times count repeats nothing on this path.
    if (std::optional<ScriptedReply> scripted = takeScriptedReply(operation))
        return buildMessage(scripted->message);
    return buildMessage(runWork(operation, work));
}

std::int64_t parseSinkPort(std::string_view text)
{
    std::int64_t port = 0;
    // from_chars must consume the whole text. "12x" stops at x and fails, and an empty text or a
    // number beyond the int64 range also fails; each of these logs and yields -1.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size()) {
        log(LogLevel::Error,
            "quor.dispatch",
            "stream sink port is not a decimal number: '" + std::string(text) + "'");
        return -1;
    }
    return port;
}

} // namespace quor::engine
