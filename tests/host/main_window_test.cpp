/*
 * Tests the window's "kelvora/logging" method channel against a fake system log whose writers
 * record every write into a shared `Journal`. The fixture builds a `MainWindow` around the fake
 * and registers the channel on a messenger object. Calls go through `MethodChannel` and are
 * awaited, and errors become their code. Together the tests cover level-to-priority mapping,
 * rejection of malformed calls, per-pair writer caching, disabled priorities, calls after the
 * window is gone, and records arriving from `OsLogAppender`.
 */
#include "core/logging/os_log_appender.h"
#include "core/method_call_error.h"
#include "core/method_channel.h"
#include "host/main_window.h"
#include "support/await.h"

#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <syslog.h>
#include <variant>
#include <vector>

namespace {

struct Written
{
    QString subsystem;
    QString category;
    int priority;
    QString message;

    // Defaulted comparison lets whole lists of writes be compared with `EXPECT_EQ`.
    bool operator==(const Written &) const = default;
};

// Lets gtest print a `Written` in failure messages as subsystem/category @priority: message.
void PrintTo(const Written &w, std::ostream *os)
{
    *os << w.subsystem.toStdString() << '/' << w.category.toStdString() << " @" << w.priority
        << ": " << w.message.toStdString();
}

// What reached the system log, kept outside the window so it survives the window.
struct Journal
{
    // Counts `createWriter` calls, so tests can see whether a writer was reused.
    int writersCreated = 0;
    std::vector<Written> written;
    // Priorities above this (less severe) are disabled.
    int maxEnabledPriority = LOG_DEBUG;
};

// Hands its `Journal` to every writer it makes, so all writes land in one list that outlives the
// window.
class FakeSystemLog final : public SystemLog
{
public:
    explicit FakeSystemLog(std::shared_ptr<Journal> journal)
        : m_journal(std::move(journal))
    {}

    std::unique_ptr<Writer> createWriter(const QString &subsystem, const QString &category) override
    {
        ++m_journal->writersCreated;
        return std::make_unique<FakeWriter>(m_journal, subsystem, category);
    }

private:
    class FakeWriter final : public Writer
    {
    public:
        FakeWriter(std::shared_ptr<Journal> journal, QString subsystem, QString category)
            : m_journal(std::move(journal))
            , m_subsystem(std::move(subsystem))
            , m_category(std::move(category))
        {}

        bool isEnabled(int priority) const override
        {
            // Syslog priorities grow less severe as they rise, so the default `LOG_DEBUG` enables
            // everything.
            return priority <= m_journal->maxEnabledPriority;
        }

        void write(int priority, const QString &message) override
        {
            // Records unconditionally; only the caller checking `isEnabled` keeps a disabled
            // priority out.
            m_journal->written.push_back({m_subsystem, m_category, priority, message});
        }

    private:
        std::shared_ptr<Journal> m_journal;
        QString m_subsystem;
        QString m_category;
    };

    std::shared_ptr<Journal> m_journal;
};

class LoggingChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window takes ownership of the fake log; the channel is then set up on `m_messenger`.
        m_window = std::make_unique<MainWindow>(std::make_unique<FakeSystemLog>(m_journal));
        m_window->setUpLoggingChannel(&m_messenger);
    }

    // Builds a complete, valid "log" argument map with a fixed subsystem.
    static QVariantMap arguments(const QString &category,
                                 const QString &level,
                                 const QString &message = QStringLiteral("hello"))
    {
        return {{QStringLiteral("subsystem"), QStringLiteral("com.kelvora.app")},
                {QStringLiteral("category"), category},
                {QStringLiteral("level"), level},
                {QStringLiteral("message"), message}};
    }

    // The reply's value, or the error's code.
    static std::variant<QVariant, QString> call(const QString &method, const QVariant &arguments)
    {
        // Awaits the reply. A `MethodCallError` turns into "not implemented" or the error's code,
        // so results compare as plain values.
        try {
            return test::await(
                MethodChannel(QStringLiteral("kelvora/logging")).invokeMethod(method, arguments));
        } catch (const MethodCallError &error) {
            return error.isNotImplemented() ? QStringLiteral("not implemented") : error.code();
        }
    }

    // The result of a successful "log" call: a null `QVariant` in the variant's first alternative.
    static std::variant<QVariant, QString> nullReply() { return QVariant(); }

    // Members are destroyed in reverse order, so the window goes first while the journal and
    // messenger still exist.
    std::shared_ptr<Journal> m_journal = std::make_shared<Journal>();
    QObject m_messenger;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(LoggingChannelTest, LevelTextChoosesThePriorityAndTheReplyIsNull)
{
    // Only the exact texts "fault", "error" and "notice" pick their own priority. Any other text,
    // such as "warning", a differently cased "Error" or an empty level, falls back to `LOG_DEBUG`.
    const struct
    {
        const char *level;
        int priority;
    } cases[] = {
        {"fault", LOG_CRIT},
        {"error", LOG_ERR},
        {"notice", LOG_NOTICE},
        {"debug", LOG_DEBUG},
        {"warning", LOG_DEBUG},
        {"Error", LOG_DEBUG},
        {"", LOG_DEBUG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // Cleared for each case, so each one sees only its own write.
        m_journal->written.clear();
        // The message carries a newline and printf-like `%s %n`, and must arrive unchanged.
        const QString message = QStringLiteral("at %1\n%s %n").arg(QString::fromLatin1(c.level));
        EXPECT_EQ(call(QStringLiteral("log"),
                       arguments(QStringLiteral("app"), QString::fromLatin1(c.level), message)),
                  nullReply());
        EXPECT_EQ(m_journal->written,
                  (std::vector<Written>{{QStringLiteral("com.kelvora.app"),
                                         QStringLiteral("app"),
                                         c.priority,
                                         message}}));
    }
}

TEST_F(LoggingChannelTest, MalformedCallsAreNotImplementedAndWriteNothing)
{
    // These helpers start from a valid map and drop or replace one key, so each case breaks
    // exactly one thing.
    const auto without = [](const char *key) {
        QVariantMap map = arguments(QStringLiteral("app"), QStringLiteral("error"));
        map.remove(QString::fromLatin1(key));
        return map;
    };
    const auto with = [](const char *key, const QVariant &value) {
        QVariantMap map = arguments(QStringLiteral("app"), QStringLiteral("error"));
        map.insert(QString::fromLatin1(key), value);
        return map;
    };
    const struct
    {
        const char *name;
        QString method;
        QVariant arguments;
    } cases[] = {
        {"other method",
         QStringLiteral("write"),
         arguments(QStringLiteral("app"), QStringLiteral("error"))},
        {"method in another case",
         QStringLiteral("Log"),
         arguments(QStringLiteral("app"), QStringLiteral("error"))},
        {"no arguments", QStringLiteral("log"), QVariant()},
        {"a list", QStringLiteral("log"), QVariantList{QStringLiteral("app")}},
        {"a string", QStringLiteral("log"), QStringLiteral("message")},
        {"no subsystem", QStringLiteral("log"), without("subsystem")},
        {"no category", QStringLiteral("log"), without("category")},
        {"no level", QStringLiteral("log"), without("level")},
        {"no message", QStringLiteral("log"), without("message")},
        {"numeric message", QStringLiteral("log"), with("message", 42)},
        {"null level", QStringLiteral("log"), with("level", QVariant())},
        {"byte-array category", QStringLiteral("log"), with("category", QByteArray("app"))},
    };
    // Method names are case-sensitive, the arguments must be a map, and all four keys must be
    // strings; any breach answers "not implemented".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.method, c.arguments),
                  (std::variant<QVariant, QString>(QStringLiteral("not implemented"))));
    }
    // Checked once after every case: no write and no writer creation for any malformed call.
    EXPECT_TRUE(m_journal->written.empty());
    EXPECT_EQ(m_journal->writersCreated, 0);
}

TEST_F(LoggingChannelTest, OneWriterPerSubsystemAndCategoryPair)
{
    const auto send = [](const QString &subsystem, const QString &category) {
        QVariantMap map = arguments(category, QStringLiteral("notice"));
        map.insert(QStringLiteral("subsystem"), subsystem);
        EXPECT_EQ(call(QStringLiteral("log"), map), nullReply());
    };
    // Trace of the counts: (s,a) twice makes 1 writer, (s,b) makes 2, and the two separator pairs
    // make 4. All five sends write, giving 5 records.
    send(QStringLiteral("s"), QStringLiteral("a"));
    send(QStringLiteral("s"), QStringLiteral("a"));
    EXPECT_EQ(m_journal->writersCreated, 1);
    send(QStringLiteral("s"), QStringLiteral("b"));
    EXPECT_EQ(m_journal->writersCreated, 2);
    // Pairs that a joined key with a separator would confuse stay apart.
    send(QStringLiteral("s\x1f"
                        "a"),
         QStringLiteral("b"));
    send(QStringLiteral("s"),
         QStringLiteral("a\x1f"
                        "b"));
    EXPECT_EQ(m_journal->writersCreated, 4);
    EXPECT_EQ(m_journal->written.size(), 5u);
}

TEST_F(LoggingChannelTest, DisabledPriorityWritesNothing)
{
    // With the limit at `LOG_NOTICE`, "debug" maps to `LOG_DEBUG`, which is above it and dropped,
    // while "fault" maps to `LOG_CRIT`, which passes.
    m_journal->maxEnabledPriority = LOG_NOTICE;
    EXPECT_EQ(call(QStringLiteral("log"), arguments(QStringLiteral("app"), QStringLiteral("debug"))),
              nullReply());
    EXPECT_EQ(call(QStringLiteral("log"), arguments(QStringLiteral("app"), QStringLiteral("fault"))),
              nullReply());
    ASSERT_EQ(m_journal->written.size(), 1u);
    EXPECT_EQ(m_journal->written[0].priority, LOG_CRIT);
}

TEST_F(LoggingChannelTest, AfterTheWindowHasGoneCallsGetANullReplyAndWriteNothing)
{
    // Once the window is destroyed, "log" still answers null but writes nothing, and other methods
    // still answer "not implemented".
    m_window.reset();
    EXPECT_EQ(call(QStringLiteral("log"), arguments(QStringLiteral("app"), QStringLiteral("fault"))),
              nullReply());
    EXPECT_EQ(call(QStringLiteral("write"), QVariant()),
              (std::variant<QVariant, QString>(QStringLiteral("not implemented"))));
    EXPECT_TRUE(m_journal->written.empty());
}

TEST_F(LoggingChannelTest, RecordsFromTheAppenderReachTheSystemLog)
{
    // Drives the appender directly rather than the channel.
    const OsLogAppender appender(QStringLiteral("com.kelvora.app"));
    LogRecord record;
    record.level = Level::WARNING;
    record.message = QStringLiteral("Device lost");
    record.loggerName = QStringLiteral("kelvora.devices");
    record.time = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9, 123));
    record.threadName = QStringLiteral("main");
    appender.handle(record);
    // The record reaches the fake log later, not within `handle`, so the test waits for it.
    test::waitUntil([&] { return !m_journal->written.empty(); });

    // The logger name becomes the category, `WARNING` maps to `LOG_ERR`, and the message is
    // formatted as "[thread] timestamp LEVEL logger - message".
    EXPECT_EQ(m_journal->written,
              (std::vector<Written>{
                  {QStringLiteral("com.kelvora.app"),
                   QStringLiteral("kelvora.devices"),
                   LOG_ERR,
                   QStringLiteral(
                       "[main] 2024-03-01 14:05:09.123 WARNING kelvora.devices - Device lost")}}));
}

} // namespace
