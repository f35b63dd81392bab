#pragma once

#include "core/logging/level.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

// An error attached to a log record, detached from the exception object it came from so that
// records can outlive the catch block.
struct LogError final
{
    QString typeName;
    QString text;
    std::optional<QString> stackTrace;
    std::shared_ptr<const LogError> cause;

    // The cause is taken from std::nested_exception when the exception carries one.
    static LogError fromException(const std::exception &exception);
};

struct LogRecord final
{
    Level level;
    QString message;
    // Empty for the root logger.
    QString loggerName;
    // Local time, to the millisecond.
    QDateTime time;
    // What `time` cannot hold: 0..999 microseconds past its millisecond.
    int microseconds = 0;
    std::optional<LogError> error;
    std::optional<QString> stackTrace;
    // Empty when the logging thread has no object name.
    QString threadName;
    quint64 sequenceNumber = 0;
};
