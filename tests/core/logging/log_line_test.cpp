/*
 * Checks formatLogLine, which turns a LogRecord into one header line: thread in brackets, date and
 * time, level, logger name, " - " and the message. Optional lines for the error, the stack trace
 * and each cause follow it. Both tests are table driven, and SCOPED_TRACE names the failing case.
 */
#include "core/logging/log_line.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a fixed WARNING record in which only the microseconds below the millisecond vary, so
// cases differ in a single field.
LogRecord recordAt(int microseconds)
{
    return LogRecord{
        .level = Level::WARNING,
        .message = QStringLiteral("Device lost"),
        .loggerName = QStringLiteral("kelvora.devices"),
        .time = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9, 123)),
        .microseconds = microseconds,
        .error = std::nullopt,
        .stackTrace = std::nullopt,
        .threadName = QStringLiteral("main"),
    };
}

TEST(LogLineTest, FirstLineNamesThreadTimeLevelAndLogger)
{
    // Empty names: the thread renders as [unnamed], and the logger renders as nothing between
    // level and dash, which leaves two spaces before the " - ".
    const auto root = [] {
        LogRecord record = recordAt(0);
        record.loggerName.clear();
        record.threadName.clear();
        record.level = Level::INFO;
        return record;
    };
    // Microseconds add three zero-padded digits after the milliseconds: 7 gives .123007 and 999
    // gives .123999. A value of 0 leaves .123 with no extra digits.
    const struct
    {
        const char *name;
        LogRecord record;
        const char *line;
    } cases[] = {
        {"no microseconds",
         recordAt(0),
         "[main] 2024-03-01 14:05:09.123 WARNING kelvora.devices - Device lost"},
        {"microseconds padded to three digits",
         recordAt(7),
         "[main] 2024-03-01 14:05:09.123007 WARNING kelvora.devices - Device lost"},
        {"all microsecond digits",
         recordAt(999),
         "[main] 2024-03-01 14:05:09.123999 WARNING kelvora.devices - Device lost"},
        {"root logger on an unnamed thread",
         root(),
         "[unnamed] 2024-03-01 14:05:09.123 INFO  - Device lost"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatLogLine(c.record), QString::fromUtf8(c.line));
    }
}

TEST(LogLineTest, ErrorStackTraceAndCausesFollowOnTheirOwnLines)
{
    const QString head
        = QStringLiteral("[main] 2024-03-01 14:05:09.123 WARNING kelvora.devices - Device lost");
    // The cause chain is built innermost first. IoError carries its own trace and no cause,
    // TimeoutError has no trace and points at IoError, and withCauses points at TimeoutError.
    const auto rootCause
        = std::make_shared<const LogError>(LogError{QStringLiteral("IoError"),
                                                    QStringLiteral("socket closed"),
                                                    QStringLiteral("#0 read()"),
                                                    nullptr});
    const auto middleCause = std::make_shared<const LogError>(LogError{
        QStringLiteral("TimeoutError"), QStringLiteral("no answer"), std::nullopt, rootCause});
    const LogError withOwnTrace{QStringLiteral("EngineException"),
                                QStringLiteral("lost"),
                                QStringLiteral("#0 engine()"),
                                nullptr};
    const LogError withCauses{
        QStringLiteral("EngineException"), QStringLiteral("lost"), std::nullopt, middleCause};

    // Every expected line starts with head. The tail shows the error as "### type: text" followed
    // by a trace, and the record's stackTrace replaces the top error's own trace there. Each cause
    // then follows as "### Caused by: type: text" with its own trace if it has one.
    const struct
    {
        const char *name;
        std::optional<LogError> error;
        std::optional<QString> stackTrace;
        QString tail;
    } cases[] = {
        {"stack trace alone",
         std::nullopt,
         QStringLiteral("#0 main()\n#1 start()"),
         QStringLiteral("\n#0 main()\n#1 start()")},
        {"error without trace",
         LogError{QStringLiteral("EngineException"), QStringLiteral("lost"), std::nullopt, nullptr},
         std::nullopt,
         QStringLiteral("\n### EngineException: lost")},
        {"error carrying its own trace",
         withOwnTrace,
         std::nullopt,
         QStringLiteral("\n### EngineException: lost\n#0 engine()")},
        {"the record's trace wins over the error's",
         withOwnTrace,
         QStringLiteral("#0 main()"),
         QStringLiteral("\n### EngineException: lost\n#0 main()")},
        {"cause chain with the causes' own traces",
         withCauses,
         QStringLiteral("#0 main()"),
         QStringLiteral("\n### EngineException: lost\n#0 main()"
                        "\n### Caused by: TimeoutError: no answer"
                        "\n### Caused by: IoError: socket closed\n#0 read()")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogRecord record = recordAt(0);
        record.error = c.error;
        record.stackTrace = c.stackTrace;
        EXPECT_EQ(formatLogLine(record), head + c.tail);
    }
}

} // namespace
