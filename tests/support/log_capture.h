#pragma once

#include "core/logging/logger.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace test {

// The records logged while it exists.
class LogCapture final
{
public:
    LogCapture()
        : m_subscription(Logger::root().onRecord([this](const LogRecord &r) { records.append(r); }))
    {}

    bool contains(Level level, const QString &text) const
    {
        for (const LogRecord &record : records) {
            if (record.level == level && record.message.contains(text))
                return true;
        }
        return false;
    }

    // How many records were logged at `level` or above.
    qsizetype countAtLeast(Level level) const
    {
        return std::count_if(records.begin(), records.end(), [level](const LogRecord &r) {
            return r.level >= level;
        });
    }

    QList<LogRecord> records;

private:
    Logger::Subscription m_subscription;
};

} // namespace test
