#include "core/logging/os_log_appender.h"

#include <utility>

OsLogAppender::OsLogAppender(const QString &subsystem, LogFormatter formatter)
    : m_subsystem(subsystem)
    , m_formatter(std::move(formatter))
{}

void OsLogAppender::attachToLogger(Logger &logger)
{
    m_subscriptions.push_back(logger.onRecord([this](const LogRecord &record) { handle(record); }));
}

void OsLogAppender::handle(const LogRecord &record) const
{
    _send({
        {QStringLiteral("subsystem"), m_subsystem},
        {QStringLiteral("category"),
         record.loggerName.isEmpty() ? QStringLiteral("app") : record.loggerName},
        {QStringLiteral("level"), _level(record.level)},
        {QStringLiteral("message"), m_formatter(record)},
    });
}

void OsLogAppender::_send(const QVariantMap &arguments) const
{
    // The reply, and any failure it carries, is deliberately dropped: reporting a failure of
    // the system log through the logger would only feed it back into this appender.
    m_channel.invokeMethod(QStringLiteral("log"), arguments);
}

QString OsLogAppender::_level(Level level)
{
    if (level.value >= Level::SEVERE.value)
        return QStringLiteral("fault");
    if (level.value >= Level::WARNING.value)
        return QStringLiteral("error");
    if (level.value >= Level::INFO.value)
        return QStringLiteral("notice");
    return QStringLiteral("debug");
}
