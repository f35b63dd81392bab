#pragma once

#include "core/logging/logger.h"

#include <QList>
#include <QString>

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

    QList<LogRecord> records;

private:
    Logger::Subscription m_subscription;
};

} // namespace test
