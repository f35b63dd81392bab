/*
 * Keeps one process-wide log behind a mutex. Each record may be printed to standard output and is
 * then either handed to the installed output, if it passes that output's maximum level, or kept in
 * a bounded buffer. setLogOutput installs an output and replays the buffered records through the
 * same path, preceded by a warning that counts any dropped ones. An output that returns false is
 * removed, and records buffer again until the next setLogOutput.
 */
#include "runtime/engine_log.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace quor::engine {

namespace {

// When the buffer is full, the oldest record is dropped and counted, so the newest 256 records
// survive.
constexpr std::size_t maxBufferedRecords = 256;

// Indexed by the LogLevel value, so this order must match the enum's order.
constexpr std::array<std::string_view, 6> levelNames{"OFF",
                                                     "ERROR",
                                                     "WARN",
                                                     "INFO",
                                                     "DEBUG",
                                                     "TRACE"};

struct EngineLog
{
    std::mutex mutex;
    LogOutput output;
    // maxLevel filters only what goes to the output and to stdout; the buffer keeps records of
    // every level.
    LogLevel maxLevel = LogLevel::Info;
    bool toStdout = false;
    std::deque<LogRecord> buffer;
    std::size_t dropped = 0;
};

EngineLog &engineLog()
{
    // A function-local static is constructed on first use, whatever order other static
    // initialisers run in.
    static EngineLog instance;
    return instance;
}

bool passes(const LogRecord &record, LogLevel maxLevel)
{
    // An Off record never passes. With maxLevel Info, a Warn record (2) passes and a Debug record
    // (4) does not.
    return record.level != LogLevel::Off && record.level <= maxLevel;
}

void printRecord(const LogRecord &record)
{
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    std::printf("%s %s %s: %s\n",
                time.constData(),
                logLevelName(record.level).data(),
                record.logger.c_str(),
                record.message.c_str());
    std::fflush(stdout);
}

void buffer(EngineLog &log, LogRecord record)
{
    // Example: with 256 records buffered, the 257th evicts the first and dropped becomes 1.
    if (log.buffer.size() == maxBufferedRecords) {
        log.buffer.pop_front();
        ++log.dropped;
    }
    log.buffer.push_back(std::move(record));
}

// Called with the lock held, so records keep their order; the output must not log.
void send(EngineLog &log, LogRecord record)
{
    if (!log.output) {
        // Unfiltered: the output's maximum level is not known yet.
        buffer(log, std::move(record));
        return;
    }
    if (!passes(record, log.maxLevel))
        return;
    // The refused record is not lost: it becomes the first record buffered for the next output.
    if (!log.output(record)) {
        log.output = nullptr;
        buffer(log, std::move(record));
    }
}

} // namespace

std::optional<LogLevel> parseLogLevel(std::string_view name)
{
    for (std::size_t i = 0; i < levelNames.size(); ++i) {
        const std::string_view candidate = levelNames[i];
        const bool same = std::equal(name.begin(),
                                     name.end(),
                                     candidate.begin(),
                                     candidate.end(),
                                     [](char a, char b) {
                                         // Only the input is upper-cased, because the table names
                                         // are upper case; "warn" matches "WARN" at index 2. The
                                         // four-iterator form also requires equal lengths, so
                                         // "WAR" does not match.
                                         return std::toupper(static_cast<unsigned char>(a)) == b;
                                     });
        if (same)
            return static_cast<LogLevel>(i);
    }
    return std::nullopt;
}

std::string_view logLevelName(LogLevel level)
{
    // at() throws std::out_of_range for a value outside the six names instead of reading past the
    // table.
    return levelNames.at(static_cast<std::size_t>(level));
}

void log(LogLevel level, std::string_view logger, std::string_view message)
{
    EngineLog &log = engineLog();
    LogRecord record{level, std::string(logger), std::string(message)};
    const std::lock_guard lock(log.mutex);
    // Printing happens under the lock as well, so stdout lines keep the same order as delivered
    // records.
    if (log.toStdout && passes(record, log.maxLevel))
        printRecord(record);
    send(log, std::move(record));
}

void setLogOutput(LogOutput output, LogLevel maxLevel)
{
    EngineLog &log = engineLog();
    const std::lock_guard lock(log.mutex);
    log.output = std::move(output);
    log.maxLevel = maxLevel;
    // The buffer is taken out first. If the new output refuses a record, send buffers the rest
    // again, and those records must not land in the list being replayed.
    std::deque<LogRecord> pending = std::exchange(log.buffer, {});
    if (const std::size_t dropped = std::exchange(log.dropped, 0); dropped != 0) {
        // Placed at the front so it is delivered before the surviving records; like any record, it
        // is filtered by maxLevel.
        pending.push_front(LogRecord{LogLevel::Warn,
                                     "quor.log",
                                     std::to_string(dropped)
                                         + " engine log records were dropped before the logger "
                                           "was ready"});
    }
    for (LogRecord &record : pending)
        send(log, std::move(record));
}

void setLogToStdout(bool enabled)
{
    EngineLog &log = engineLog();
    const std::lock_guard lock(log.mutex);
    log.toStdout = enabled;
}

} // namespace quor::engine
