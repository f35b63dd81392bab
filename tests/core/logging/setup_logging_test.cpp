/*
 * Tests the two parts of logging set-up. The first is logsDirectory, which prefers HOME's
 * Library/Logs, then XDG_STATE_HOME, then the temp directory. The second is setupLogging, run once
 * per suite with a HOME whose log directory cannot be created. The suite checks that the failure
 * becomes a WARNING in the in-memory history carrying a filesystem_error, that it is forwarded
 * over the OS log method channel, and that logging keeps working. It also checks that Qt messages,
 * including those from worker threads, reach the kelvora.qt logger with mapped levels.
 * ScopedEnvironment saves and restores variables around each step.
 */
#include "core/logging/log_history.h"
#include "core/logging/logger.h"
#include "core/logging/os_log_appender.h"
#include "core/logging/setup_logging.h"
#include "core/method_channel.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Sets or unsets environment variables for its lifetime.
class ScopedEnvironment final
{
public:
    // Each pair first records the variable's previous state, with nullopt meaning unset so that an
    // empty value can be told apart, and then applies the new value.
    ScopedEnvironment(
        std::initializer_list<std::pair<const char *, std::optional<QByteArray>>> values)
    {
        for (const auto &[name, value] : values) {
            m_saved.push_back(
                {name,
                 qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            set(name, value);
        }
    }
    // Restores every saved variable in the order the pairs were given, unsetting those that were
    // unset before.
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved)
            set(name, value);
    }

private:
    // An engaged but empty QByteArray sets the variable to the empty string rather than unsetting
    // it; the directory cases rely on this difference.
    static void set(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    // Only the name pointers are stored, so they must outlive this object; callers pass string
    // literals.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// An empty variable counts as absent. HOME="" falls through to XDG_STATE_HOME, and
// XDG_STATE_HOME="" falls through to the temp path.
TEST(LogsDirectoryTest, FirstNonEmptyOfHomeStateHomeAndTemp)
{
    const QString temp = QDir(QDir::tempPath()).filePath(QStringLiteral("Kelvora/logs"));
    const struct
    {
        std::optional<QByteArray> home;
        std::optional<QByteArray> stateHome;
        QString expected;
    } cases[] = {
        {"/home/ada", "/state", QStringLiteral("/home/ada/Library/Logs/Kelvora")},
        {"/home/ada", std::nullopt, QStringLiteral("/home/ada/Library/Logs/Kelvora")},
        {"", "/state", QStringLiteral("/state/Kelvora/logs")},
        {std::nullopt, "/state", QStringLiteral("/state/Kelvora/logs")},
        {std::nullopt, "", temp},
        {std::nullopt, std::nullopt, temp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The environment is restored at the end of each iteration, so one case's variables never
        // reach the next.
        const ScopedEnvironment environment{{"HOME", c.home}, {"XDG_STATE_HOME", c.stateHome}};
        EXPECT_EQ(logsDirectory(), c.expected);
    }
}

// Set-up runs once per process: here with a HOME whose log directory cannot be created.
class SetupLoggingTest : public ::testing::Test
{
protected:
    // HOME is set to "<tempdir>/file/home", where "file" is a regular file, so no directory can be
    // made below it. The OS log handler is registered before setupLogging so the forwarded warning
    // is captured, and the root level is raised to ALL first so the level setupLogging leaves
    // behind can be checked.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        QFile blocker(QDir(s_dir->path()).filePath(QStringLiteral("file")));
        // Opening the file for writing creates it; it only needs to exist, and it is closed when
        // blocker leaves scope.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        s_context = std::make_unique<QObject>();
        s_calls = std::make_unique<std::vector<QVariantMap>>();
        MethodChannel(OsLogAppender::channelName)
            .setMethodCallHandler(
                [](const MethodChannel::Call &call, const MethodChannel::Reply &reply) {
                    const QVariantMap arguments = call.arguments.toMap();
                    // Only calls for this application's subsystem are kept; anything else sent on
                    // the channel is answered but ignored.
                    if (arguments.value(QStringLiteral("subsystem")) == applicationIdentifier)
                        s_calls->push_back(arguments);
                    // Every call is answered, so the sender's future finishes instead of ending
                    // with no reply.
                    reply.success();
                },
                s_context.get());

        // HOME is changed only while setupLogging runs and is restored when this scope ends.
        const ScopedEnvironment environment{
            {"HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/home"))}};
        Logger::root().setLevel(Level::ALL);
        setupLogging();
        s_rootLevel = Logger::root().level();
    }

    // The context is destroyed first, which removes the handler before the vector it writes to is
    // freed.
    static void TearDownTestSuite()
    {
        s_context.reset();
        s_calls.reset();
        s_dir.reset();
    }

    // Searches newest first, so the latest matching record is returned. The result points into the
    // shared history, or is nullptr when nothing matches.
    static const LogRecord *findInHistory(const QString &loggerName, const QString &message)
    {
        const std::deque<LogRecord> &records = logHistory().records();
        const auto found = std::find_if(records.rbegin(), records.rend(), [&](const LogRecord &r) {
            return r.loggerName == loggerName && r.message == message;
        });
        return found == records.rend() ? nullptr : &*found;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<QObject> s_context;
    static inline std::unique_ptr<std::vector<QVariantMap>> s_calls;
    static inline Level s_rootLevel;
};

TEST_F(SetupLoggingTest, UnusableDirectoryIsWarnedAboutAndTheOtherOutputsWork)
{
    // setupLogging replaced the ALL set in SetUpTestSuite with INFO.
    EXPECT_EQ(s_rootLevel, Level::INFO);

    const QString warning
        = QStringLiteral("File logging unavailable, using in-memory history only");
    const LogRecord *record = findInHistory(QStringLiteral("kelvora.logging"), warning);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->level, Level::WARNING);
    ASSERT_TRUE(record->error.has_value());
    EXPECT_TRUE(record->error->typeName.contains(QStringLiteral("filesystem_error")))
        << record->error->typeName.toStdString();
    // The error text names the path that could not be created, which lies inside the suite's temp
    // directory.
    EXPECT_TRUE(record->error->text.contains(s_dir->path())) << record->error->text.toStdString();

    // Delivery to the channel handler happens later from the event loop, so the test waits until
    // the forwarded call has been recorded.
    test::waitUntil([] {
        return std::any_of(s_calls->begin(), s_calls->end(), [](const QVariantMap &call) {
            return call.value(QStringLiteral("category")) == QStringLiteral("kelvora.logging");
        });
    });
    const auto sent = std::find_if(s_calls->begin(), s_calls->end(), [](const QVariantMap &c) {
        return c.value(QStringLiteral("category")) == QStringLiteral("kelvora.logging");
    });
    // A WARNING record is sent to the OS log at its "error" level.
    EXPECT_EQ(sent->value(QStringLiteral("level")), QStringLiteral("error"));
    const QString message = sent->value(QStringLiteral("message")).toString();
    // The forwarded text is the formatted line " WARNING <logger> - <message>", a newline, and
    // then the error details, which start with "### ".
    EXPECT_TRUE(message.contains(QStringLiteral(" WARNING kelvora.logging - ") + warning + u'\n'
                                 + QStringLiteral("### ")))
        << message.toStdString();

    // The failed set-up left nothing behind below the blocking file.
    EXPECT_FALSE(QFile::exists(QDir(s_dir->path()).filePath(QStringLiteral("file/home"))));

    // Even without a file output, new records still reach the in-memory history.
    Logger::get(QStringLiteral("kelvora.setup_test")).info(QStringLiteral("still logging"));
    EXPECT_NE(findInHistory(QStringLiteral("kelvora.setup_test"), QStringLiteral("still logging")),
              nullptr);
}

TEST_F(SetupLoggingTest, QtMessagesReachTheLoggerKelvoraQt)
{
    // The root level is process-wide and shared with the other test, so it is saved here and put
    // back at the end.
    const Level saved = Logger::root().level();
    Logger::root().setLevel(Level::ALL);
    const QString qt = QStringLiteral("kelvora.qt");

    qDebug("qt debug");
    qInfo("qt info");
    qWarning("qt warning");
    qCritical("qt critical");
    // For a message logged under a category, the kelvora.qt record text is prefixed with the
    // category name and ": ".
    const QLoggingCategory category("kelvora.test.category");
    qCWarning(category, "categorised");

    // The expected level mapping is debug to FINE, info to INFO, warning to WARNING and critical
    // to SEVERE.
    const struct
    {
        const char *message;
        Level level;
    } cases[] = {
        {"qt debug", Level::FINE},
        {"qt info", Level::INFO},
        {"qt warning", Level::WARNING},
        {"qt critical", Level::SEVERE},
        {"kelvora.test.category: categorised", Level::WARNING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const LogRecord *record = findInHistory(qt, QString::fromLatin1(c.message));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->level, c.level);
    }

    // From another thread the message is handed to the UI thread, where the outputs live.
    const std::unique_ptr<QThread> worker(QThread::create([] { qWarning("from a worker"); }));
    worker->start();
    ASSERT_TRUE(worker->wait());
    // The worker's message is delivered asynchronously, so the test polls the history until it
    // appears.
    test::waitUntil([&] { return findInHistory(qt, QStringLiteral("from a worker")) != nullptr; });
    // The recorded thread name is that of the test's own thread, not the worker's, because the
    // record is made after the hand-over.
    EXPECT_EQ(findInHistory(qt, QStringLiteral("from a worker"))->threadName,
              QThread::currentThread()->objectName());

    Logger::root().setLevel(saved);
}

} // namespace
