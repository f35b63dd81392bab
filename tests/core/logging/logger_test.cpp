/*
 * Exercises Logger, a tree of named loggers looked up by dotted name, whose records reach
 * listeners subscribed on the root. The tests cover parent links, filtering by the root level, the
 * fields a record carries, the level shorthands, listener order and Subscription lifetime,
 * listeners that throw or re-enter, delivery from another thread, and LogError built from nested
 * exceptions. Loggers returned by get() persist between tests, so the fixture widens the root
 * level in SetUp and puts the saved level back in TearDown.
 */
#include "core/logging/logger.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A user-defined exception type. It shows that fromException reports a nested cause by its dynamic
// type name, anonymous namespace included.
struct DeviceLost : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Opens the root level to everything for the test and restores it afterwards.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { Logger::root().setLevel(Level::ALL); }
    void TearDown() override { Logger::root().setLevel(m_savedLevel); }

    // Subscribes a root listener that copies each delivered record into records. The lambda holds
    // a reference, so records must outlive the returned Subscription, and the Subscription must
    // live across the logging calls.
    static Logger::Subscription collect(std::vector<LogRecord> &records)
    {
        return Logger::root().onRecord(
            [&records](const LogRecord &record) { records.push_back(record); });
    }

    // Initialised when the fixture is constructed, before SetUp runs, so it holds the root level
    // as earlier code left it.
    const Level m_savedLevel = Logger::root().level();
};

TEST(LoggerHierarchyTest, NamesMapToOneLoggerWhoseParentIsTheDottedPrefix)
{
    // The deepest one first: asking for it must create its ancestors.
    Logger &deepest = Logger::get(QStringLiteral("hierarchy_test.a.b.c"));

    const struct
    {
        const char *name;
        const char *parent;
    } cases[] = {
        {"hierarchy_test.a.b.c", "hierarchy_test.a.b"},
        {"hierarchy_test.a.b", "hierarchy_test.a"},
        {"hierarchy_test.a", "hierarchy_test"},
        {"hierarchy_test", ""},
    };
    // Repeated lookups of a name return the same Logger. Its parent is the logger for the text
    // before the last dot, and a single-segment name's parent is the logger for the empty name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Logger &logger = Logger::get(QString::fromLatin1(c.name));
        EXPECT_EQ(&logger, &Logger::get(QString::fromLatin1(c.name)));
        EXPECT_EQ(logger.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(logger.parent(), &Logger::get(QString::fromLatin1(c.parent)));
    }
    EXPECT_EQ(&deepest, &Logger::get(QStringLiteral("hierarchy_test.a.b.c")));
    EXPECT_NE(&Logger::get(QStringLiteral("hierarchy_test.a")),
              &Logger::get(QStringLiteral("hierarchy_test.b")));

    // The empty name resolves to the root, which has an empty name and no parent.
    EXPECT_EQ(&Logger::root(), &Logger::get(QString()));
    EXPECT_TRUE(Logger::root().name().isEmpty());
    EXPECT_EQ(Logger::root().parent(), nullptr);
}

TEST_F(LoggerTest, OnlyRecordsAtOrAboveTheRootLevelAreDelivered)
{
    // Because the value is saved before SetUp, it also checks the default root level, INFO.
    EXPECT_EQ(m_savedLevel, Level::INFO) << "the default root level";

    std::vector<LogRecord> records;
    const auto subscription = collect(records);
    const Logger &child = Logger::get(QStringLiteral("level_test.child"));

    // The child has no level of its own, so it reports the root's. A record passes when its level
    // is at or above that level: CUSTOM 950 passes under WARNING, while under OFF even an OFF
    // record is dropped.
    const struct
    {
        Level rootLevel;
        Level recordLevel;
        bool delivered;
    } cases[] = {
        {Level::INFO, Level::FINEST, false},
        {Level::INFO, Level::CONFIG, false},
        {Level::INFO, Level::INFO, true},
        {Level::INFO, Level::SHOUT, true},
        {Level::ALL, Level::FINEST, true},
        {Level::ALL, Level::ALL, true},
        {Level::WARNING, Level::INFO, false},
        {Level::WARNING, Level{"CUSTOM", 950}, true},
        {Level::OFF, Level::SHOUT, false},
        {Level::OFF, Level::OFF, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.recordLevel.name) + " under root " + c.rootLevel.name);
        Logger::root().setLevel(c.rootLevel);
        records.clear();

        EXPECT_EQ(child.level(), c.rootLevel);
        EXPECT_EQ(child.isLoggable(c.recordLevel), c.delivered);
        child.log(c.recordLevel, QStringLiteral("message"));
        Logger::root().log(c.recordLevel, QStringLiteral("message"));
        // The root listener also receives the child's record, so each case delivers both records
        // or neither.
        EXPECT_EQ(records.size(), c.delivered ? 2u : 0u);
    }
}

TEST_F(LoggerTest, RecordCarriesTheCallAndItsContext)
{
    std::vector<LogRecord> records;
    const auto subscription = collect(records);
    QThread *thread = QThread::currentThread();
    const QString savedThreadName = thread->objectName();
    thread->setObjectName(QStringLiteral("ui"));

    // The empty braces leave the error's own stack trace and cause unset.
    LogError error{QStringLiteral("DeviceLost"), QStringLiteral("strip 2 unplugged"), {}, {}};
    Logger::get(QStringLiteral("record_test.devices"))
        .warning(QStringLiteral("Lost a device"), error, QStringLiteral("at main()"));
    Logger::root().info(QStringLiteral("Plain"));
    // The name is restored before any assertion, so a failing ASSERT cannot leave this thread
    // renamed for later tests.
    thread->setObjectName(savedThreadName);

    ASSERT_EQ(records.size(), 2u);
    const LogRecord &first = records[0];
    EXPECT_EQ(first.level, Level::WARNING);
    EXPECT_EQ(first.message, QStringLiteral("Lost a device"));
    EXPECT_EQ(first.loggerName, QStringLiteral("record_test.devices"));
    ASSERT_TRUE(first.error.has_value());
    EXPECT_EQ(first.error->typeName, QStringLiteral("DeviceLost"));
    EXPECT_EQ(first.error->text, QStringLiteral("strip 2 unplugged"));
    EXPECT_EQ(first.stackTrace, QStringLiteral("at main()"));
    EXPECT_EQ(first.threadName, QStringLiteral("ui"));
    // Times are local, and microseconds hold only the 0 to 999 part below the millisecond.
    EXPECT_TRUE(first.time.isValid());
    EXPECT_EQ(first.time.timeSpec(), Qt::LocalTime);
    EXPECT_GE(first.microseconds, 0);
    EXPECT_LE(first.microseconds, 999);

    const LogRecord &second = records[1];
    EXPECT_TRUE(second.loggerName.isEmpty());
    EXPECT_FALSE(second.error.has_value());
    EXPECT_FALSE(second.stackTrace.has_value());
    // The later record has the larger sequence number, and its time is not earlier than the first
    // record's.
    EXPECT_GT(second.sequenceNumber, first.sequenceNumber);
    EXPECT_LE(first.time, second.time);
}

TEST_F(LoggerTest, ShorthandsLogAtTheirLevel)
{
    using Shorthand
        = void (Logger::*)(const QString &, std::optional<LogError>, std::optional<QString>) const;
    // All shorthands share one signature, a const member taking a message, an optional error and
    // an optional trace, so the table can hold them as member pointers.
    const struct
    {
        Shorthand call;
        Level level;
    } cases[] = {
        {&Logger::finest, Level::FINEST},
        {&Logger::finer, Level::FINER},
        {&Logger::fine, Level::FINE},
        {&Logger::config, Level::CONFIG},
        {&Logger::info, Level::INFO},
        {&Logger::warning, Level::WARNING},
        {&Logger::severe, Level::SEVERE},
        {&Logger::shout, Level::SHOUT},
    };
    std::vector<LogRecord> records;
    const auto subscription = collect(records);
    const Logger &logger = Logger::get(QStringLiteral("shorthand_test"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level.name);
        records.clear();
        (logger.*c.call)(QStringLiteral("m"), std::nullopt, QStringLiteral("trace"));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, c.level);
        // The level name is compared on its own as well, apart from level equality.
        EXPECT_EQ(records[0].level.name, std::string(c.level.name));
        EXPECT_EQ(records[0].stackTrace, QStringLiteral("trace"));
    }
}

TEST_F(LoggerTest, ListenersReceiveRecordsInSubscriptionOrderWhileSubscribed)
{
    // Listeners run in subscription order. Destroying, cancelling or assigning over a Subscription
    // stops its listener, while moving one keeps it.
    std::vector<int> calls;
    const auto listener = [&calls](int id) {
        return Logger::root().onRecord([&calls, id](const LogRecord &) { calls.push_back(id); });
    };
    const auto first = listener(1);
    auto second = std::make_optional(listener(2));
    auto third = listener(3);

    Logger::root().info(QStringLiteral("all three"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    calls.clear();
    second.reset();
    Logger::root().info(QStringLiteral("second destroyed"));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    calls.clear();
    // The move hands listener 3 to moved, so it is still called exactly once.
    Logger::Subscription moved = std::move(third);
    Logger::root().info(QStringLiteral("third moved"));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    calls.clear();
    // Assigning a new Subscription over moved drops listener 3 and keeps listener 4.
    moved = listener(4);
    Logger::root().info(QStringLiteral("third replaced by fourth"));
    EXPECT_EQ(calls, (std::vector<int>{1, 4}));

    calls.clear();
    moved.cancel();
    Logger::root().info(QStringLiteral("fourth cancelled"));
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(LoggerTest, ThrowingListenerIsReportedWithoutStoppingTheOthers)
{
    // One listener throws a std::exception and another an int. Delivery still reaches the
    // collecting listener subscribed after both, the logging call does not throw, and the
    // std::exception's text reaches stderr.
    const auto throwsStd = Logger::root().onRecord(
        [](const LogRecord &) { throw std::runtime_error("listener broke"); });
    const auto throwsOther = Logger::root().onRecord([](const LogRecord &) { throw 42; });
    std::vector<LogRecord> records;
    const auto subscription = collect(records);

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Logger::root().severe(QStringLiteral("still delivered")));
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, QStringLiteral("still delivered"));
    EXPECT_NE(errors.find("listener broke"), std::string::npos) << errors;
}

TEST_F(LoggerTest, ListenersMayLogAndChangeSubscriptionsDuringDelivery)
{
    std::vector<std::string> calls;
    const auto note = [&calls](const char *listener, const LogRecord &record) {
        calls.push_back(listener + (": " + record.message.toStdString()));
    };
    std::optional<Logger::Subscription> second;
    std::optional<Logger::Subscription> late;

    // On the outer record, this listener logs a nested record, destroys second and subscribes
    // late, all while delivery is still in progress.
    const auto first = Logger::root().onRecord([&](const LogRecord &record) {
        note("first", record);
        if (record.message != QStringLiteral("outer"))
            return;
        Logger::root().info(QStringLiteral("inner"));
        second.reset();
        late = Logger::root().onRecord([&](const LogRecord &r) { note("late", r); });
    });
    second = Logger::root().onRecord([&](const LogRecord &record) { note("second", record); });

    Logger::root().info(QStringLiteral("outer"));
    Logger::root().info(QStringLiteral("next"));

    // The inner record reaches everyone subscribed at the time; the outer one skips the
    // listener removed meanwhile and not the one added meanwhile.
    EXPECT_EQ(calls,
              (std::vector<std::string>{
                  "first: outer", "first: inner", "second: inner", "first: next", "late: next"}));
}

TEST_F(LoggerTest, RecordFromAnotherThreadNamesThatThread)
{
    std::vector<LogRecord> records;
    const auto subscription = collect(records);

    // The record's thread name comes from the QThread that logged it, here the worker, not from
    // the test's thread.
    const std::unique_ptr<QThread> worker(QThread::create(
        [] { Logger::get(QStringLiteral("thread_test")).info(QStringLiteral("from worker")); }));
    worker->setObjectName(QStringLiteral("audio worker"));
    worker->start();
    ASSERT_TRUE(worker->wait());

    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].threadName, QStringLiteral("audio worker"));
}

TEST(LogErrorTest, FromExceptionNamesTheTypeAndFollowsNestedCauses)
{
    // There are three levels of std::throw_with_nested. fromException walks from the outermost
    // exception inward, each inner one becoming the cause of the one around it, and reports
    // demangled dynamic type names with no stack trace.
    std::optional<LogError> error;
    try {
        try {
            try {
                throw DeviceLost("no reply from strip");
            } catch (...) {
                std::throw_with_nested(std::invalid_argument("bad frame"));
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("render failed"));
        }
    } catch (const std::exception &exception) {
        error = LogError::fromException(exception);
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->typeName, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(error->text, QStringLiteral("render failed"));
    EXPECT_FALSE(error->stackTrace.has_value());
    ASSERT_NE(error->cause, nullptr);
    EXPECT_EQ(error->cause->typeName, QStringLiteral("std::invalid_argument"));
    EXPECT_EQ(error->cause->text, QStringLiteral("bad frame"));
    ASSERT_NE(error->cause->cause, nullptr);
    EXPECT_EQ(error->cause->cause->typeName, QStringLiteral("(anonymous namespace)::DeviceLost"));
    EXPECT_EQ(error->cause->cause->text, QStringLiteral("no reply from strip"));
    EXPECT_EQ(error->cause->cause->cause, nullptr);
}

TEST(LogErrorTest, CauseNotDerivedFromStdExceptionKeepsItsTypeName)
{
    // A nested cause that is not a std::exception still gets its type name, int here, but an empty
    // text.
    std::optional<LogError> error;
    try {
        try {
            throw 7;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("wrapped"));
        }
    } catch (const std::exception &exception) {
        error = LogError::fromException(exception);
    }

    ASSERT_TRUE(error.has_value());
    ASSERT_NE(error->cause, nullptr);
    EXPECT_EQ(error->cause->typeName, QStringLiteral("int"));
    EXPECT_TRUE(error->cause->text.isEmpty());
}

} // namespace
