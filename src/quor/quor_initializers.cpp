/*
 * Connects the engine's log stream to the application's logging during startup.
 * executeQuorInitializers asks the engine for its maximum level, starts the engine's logger with
 * that level, and asks whether to echo output to stdout. It then hands the resulting stream to a
 * single LogForwarder kept in a function-local static. Each engine record is relogged under its
 * own logger name, at a level mapped by levelFromEngine, and stream errors go to the kelvora.quor
 * logger.
 */
#include "quor/quor_initializers.h"

#include "core/logging/logger.h"
#include "quor/api/logging.h"
#include "quor/errors.h"

#include <cstdio>
#include <optional>

namespace quor {

namespace {

// Lives for the rest of the process once started.
class LogForwarder final
{
public:
    static void start(Stream<QbrLogRecord> records, bool printToStdout)
    {
        // A function-local optional lets a second start be detected and throw BridgeStateError,
        // while the first forwarder and its subscriptions stay alive.
        static std::optional<LogForwarder> forwarder;
        if (forwarder) {
            throw BridgeStateError(
                QStringLiteral("The engine log forwarding must not be initialised twice"));
        }
        forwarder.emplace(std::move(records), printToStdout);
    }

    LogForwarder(Stream<QbrLogRecord> records, bool printToStdout)
    {
        // The echo goes through a subscription on the root logger, which m_print holds for the
        // forwarder's lifetime.
        if (printToStdout)
            m_print = Logger::root().onRecord(&print);
        m_records = records.listen(
            nullptr,
            [](const QbrLogRecord &record) {
                Logger::get(record.loggerName())
                    .log(levelFromEngine(record.levelText()), record.messageText());
            },
            [](std::exception_ptr error) {
                const Logger &log = Logger::get(QStringLiteral("kelvora.quor"));
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    log.severe(QString::fromUtf8(e.what()), LogError::fromException(e));
                } catch (...) {
                    log.severe(QStringLiteral("Engine log stream failed"));
                }
            });
    }

private:
    static void print(const LogRecord &record)
    {
        const QString name = record.loggerName.isEmpty() ? QStringLiteral("root")
                                                         : record.loggerName;
        const QString line = QString::fromLatin1(record.level.name) + QStringLiteral(": ")
                             + record.time.toString(Qt::ISODateWithMs) + QStringLiteral(": ")
                             + name + QStringLiteral(": ") + record.message + u'\n';
        // toLocal8Bit converts the line to the system encoding before its bytes are written to
        // stdout.
        std::fputs(line.toLocal8Bit().constData(), stdout);
    }

    Logger::Subscription m_print;
    StreamSubscription m_records;
};

} // namespace

Level levelFromEngine(const QString &levelText)
{
    // Texts are compared upper-cased, so "warn" and "Warning" both map to WARNING. Any text that
    // is not recognised falls back to INFO.
    const QString upper = levelText.toUpper();
    if (upper == u"TRACE")
        return Level::FINER;
    if (upper == u"DEBUG")
        return Level::FINE;
    if (upper == u"WARN" || upper == u"WARNING")
        return Level::WARNING;
    if (upper == u"ERROR")
        return Level::SEVERE;
    return Level::INFO;
}

QCoro::Task<> executeQuorInitializers()
{
    const QString maxLevel = qbrInternalLoggingMaxLevel();
    Stream<QbrLogRecord> records = qbrInternalInitLogger(maxLevel);
    const bool printToStdout = qbrInternalLoggingSetupLumoLoggingOutput();
    LogForwarder::start(std::move(records), printToStdout);
    co_return;
}

} // namespace quor
