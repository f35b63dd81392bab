#pragma once

#include "core/logging/log_record.h"

#include <QString>

#include <functional>

// Turns a record into the text that an output writes for it.
using LogFormatter = std::function<QString(const LogRecord &)>;

// The one-record text shared by the log file and the system log: thread, local time, level,
// logger and message on the first line, then the error, its stack trace and its causes.
QString formatLogLine(const LogRecord &record);
