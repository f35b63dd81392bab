#pragma once

#include "core/logging/log_record.h"

#include <deque>

// The latest records, oldest first, kept in memory for inspection; nothing reads them back.
class LogHistory final
{
public:
    static constexpr int defaultCapacity = 2048;

    explicit LogHistory(int capacity = defaultCapacity);

    const std::deque<LogRecord> &records() const { return m_records; }

    // Appends the record and drops the oldest ones beyond the capacity.
    void add(const LogRecord &record);

private:
    int m_capacity;
    std::deque<LogRecord> m_records;
};

// The application's one history, created empty on first use and kept until the process ends.
LogHistory &logHistory();
