/*
 * Builds the text for one log record: a header line, then the error chain, with each cause on its
 * own "### Caused by:" line.
 */
#include "core/logging/log_line.h"

namespace {

void appendError(QString &line, const LogError &error, const std::optional<QString> &stackTrace)
{
    line += error.typeName + QStringLiteral(": ") + error.text;
    // The record's stack trace, when present, replaces the top error's own trace. Causes are
    // called with none, so each prints its own trace.
    if (const std::optional<QString> &trace = stackTrace ? stackTrace : error.stackTrace)
        line += u'\n' + *trace;
    if (error.cause) {
        line += QStringLiteral("\n### Caused by: ");
        // The recursion follows the cause chain until it reaches an error with no cause.
        appendError(line, *error.cause, std::nullopt);
    }
}

} // namespace

QString formatLogLine(const LogRecord &record)
{
    QString line = u'['
        + (record.threadName.isEmpty() ? QStringLiteral("unnamed") : record.threadName)
        + QStringLiteral("] ") + record.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Adds three zero-padded digits after the milliseconds: 7 microseconds turns .123 into
    // .123007, and zero adds nothing.
    if (record.microseconds != 0)
        line += QStringLiteral("%1").arg(record.microseconds, 3, 10, QChar(u'0'));
    line += u' ' + QString::fromLatin1(record.level.name) + u' ' + record.loggerName
        + QStringLiteral(" - ") + record.message;
    if (record.error) {
        line += QStringLiteral("\n### ");
        appendError(line, *record.error, record.stackTrace);
    } else if (record.stackTrace) {
        line += u'\n' + *record.stackTrace;
    }
    return line;
}
