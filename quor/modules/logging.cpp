/*
 * Routes the engine's log records to one sink handed in from outside, replacing it under a mutex
 * when a new one arrives. It also turns a copy on standard output on or off from the environment.
 */
#include "engine_ops.h"
#include "runtime/engine_log.h"

#include <QString>

#include <mutex>
#include <optional>

namespace quor::engine::logging {

namespace {

constexpr std::string_view logger = "quor.logging";

struct LogStream
{
    std::mutex mutex;
    std::optional<Sink<QbrLogRecord>> sink;
};

LogStream &logStream()
{
    static LogStream instance;
    return instance;
}

QbrLogRecord toRecord(const LogRecord &record)
{
    QbrLogRecord out{};
    out.levelText = std::string(logLevelName(record.level));
    out.messageText = record.message;
    out.loggerName = record.logger;
    return out;
}

} // namespace

std::string qbrInternalLoggingMaxLevel()
{
    return "INFO";
}

void qbrInternalInitLogger(Sink<QbrLogRecord> sink, std::string maxLevel)
{
    // An unknown level name falls back to Info. The warning about it is logged only after the new
    // output is set, so it reaches the new sink.
    const std::optional<LogLevel> level = parseLogLevel(maxLevel);
    LogStream &stream = logStream();
    const std::lock_guard lock(stream.mutex);
    setLogOutput([sink](const LogRecord &record) { return sink.add(toRecord(record)); },
                 level.value_or(LogLevel::Info));
    // A second logger replaces the first, whose stream then ends.
    if (stream.sink)
        stream.sink->close();
    stream.sink = std::move(sink);
    if (!level)
        log(LogLevel::Warn, logger, "unknown maximum log level '" + maxLevel + "'; using INFO");
}

bool qbrInternalLoggingSetupLumoLoggingOutput()
{
    // Standard output is on only when the variable is exactly "1"; any other value, or an unset
    // variable, turns it off.
    const bool enabled = qEnvironmentVariable("KELVORA_ENGINE_LOG_STDOUT") == QLatin1String("1");
    setLogToStdout(enabled);
    return enabled;
}

} // namespace quor::engine::logging
