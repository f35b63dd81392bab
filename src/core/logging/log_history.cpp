#include "core/logging/log_history.h"

#include <algorithm>

LogHistory::LogHistory(int capacity)
    : m_capacity(std::max(capacity, 0))
{}

void LogHistory::add(const LogRecord &record)
{
    m_records.push_back(record);
    while (m_records.size() > size_t(m_capacity))
        m_records.pop_front();
}

LogHistory &logHistory()
{
    // Never destroyed: records may still arrive from static destructors while the process exits.
    static union Storage
    {
        Storage()
            : value()
        {}
        ~Storage() {}
        LogHistory value;
    } storage;
    return storage.value;
}
