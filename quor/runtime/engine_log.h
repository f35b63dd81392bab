#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quor::engine {

// Ordered from most to least severe; a maximum level lets through itself and everything above.
enum class LogLevel : std::int32_t { Off, Error, Warn, Info, Debug, Trace };

// Accepts the names logLevelName() gives, in any letter case.
std::optional<LogLevel> parseLogLevel(std::string_view name);
std::string_view logLevelName(LogLevel level);

struct LogRecord
{
    LogLevel level;
    std::string logger;
    std::string message;
};

// Receives records; false once it can take no more, after which records buffer again.
using LogOutput = std::function<bool(const LogRecord &)>;

// Sends a record to the log output. Until an output is set, the newest records are buffered
// (a bounded number) and handed over when it is. Safe from any thread.
void log(LogLevel level, std::string_view logger, std::string_view message);

// Replaces the output; buffered records at or above `maxLevel` are delivered to it first.
void setLogOutput(LogOutput output, LogLevel maxLevel);

// Also prints records on standard output.
void setLogToStdout(bool enabled);

} // namespace quor::engine
