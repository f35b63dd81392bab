#pragma once

#include "core/logging/log_line.h"
#include "core/logging/logger.h"
#include "core/method_channel.h"

#include <QString>
#include <QVariantMap>

#include <vector>

// Sends records to the system log through the host's logging channel, without waiting for the
// host and ignoring every failure of the channel: the system log is best effort, and the other
// outputs must not lose a record because the host does not answer.
class OsLogAppender final
{
public:
    static inline const QString channelName = QStringLiteral("kelvora/logging");

    explicit OsLogAppender(const QString &subsystem, LogFormatter formatter = formatLogLine);

    OsLogAppender(const OsLogAppender &) = delete;
    OsLogAppender &operator=(const OsLogAppender &) = delete;

    const QString &subsystem() const { return m_subsystem; }

    // Delivers the logger's records to `handle` for as long as this appender lives. Only the
    // root logger delivers records.
    void attachToLogger(Logger &logger);

    void handle(const LogRecord &record) const;

private:
    void _send(const QVariantMap &arguments) const;
    static QString _level(Level level);

    QString m_subsystem;
    LogFormatter m_formatter;
    MethodChannel m_channel{channelName};
    std::vector<Logger::Subscription> m_subscriptions;
};
