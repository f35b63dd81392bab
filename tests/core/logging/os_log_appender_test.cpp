/*
 * Exercises OsLogAppender, which sends each record to the host over a MethodChannel as a "log"
 * call. The call carries the subsystem, the logger name as category, a level text and the
 * formatLogLine output. The fixture acts as the host handler: it keeps only calls tagged with this
 * test's subsystem and replies success to every call. Calls arrive queued, so drain waits until
 * enough have come before the checks read m_calls.
 */
#include "core/logging/log_line.h"
#include "core/logging/os_log_appender.h"
#include "core/method_channel.h"
#include "support/await.h"

#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString subsystem = QStringLiteral("test.os_log_appender");

// Stands in for the host: keeps what the appender sends under the test's subsystem, since
// set-up may have attached another appender to the same loggers.
class OsLogAppenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler is registered with this context object. TearDown destroys it, and so ends
        // the registration, while the fixture members the handler captures still exist.
        m_context = std::make_unique<QObject>();
        MethodChannel(OsLogAppender::channelName)
            .setMethodCallHandler(
                [this](const MethodChannel::Call &call, const MethodChannel::Reply &reply) {
                    const QVariantMap arguments = call.arguments.toMap();
                    if (arguments.value(QStringLiteral("subsystem")) == subsystem)
                        m_calls.push_back(call);
                    reply.success();
                },
                m_context.get());
    }

    void TearDown() override { m_context.reset(); }

    // Lets the queued channel calls arrive.
    std::vector<MethodChannel::Call> &drain(size_t expected)
    {
        test::waitUntil([&] { return m_calls.size() >= expected; });
        // One more event pass lets any extra queued call arrive, so the size checks also catch
        // calls beyond the expected count.
        QCoreApplication::processEvents();
        return m_calls;
    }

    static LogRecord record(Level level, const QString &loggerName)
    {
        LogRecord record;
        record.level = level;
        record.message = QStringLiteral("Scene activated");
        record.loggerName = loggerName;
        record.time = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9, 123));
        record.threadName = QStringLiteral("main");
        return record;
    }

    std::unique_ptr<QObject> m_context;
    std::vector<MethodChannel::Call> m_calls;
};

TEST_F(OsLogAppenderTest, SendsOneLogCallPerRecordWithItsLevelText)
{
    // Level values map, highest first, to fault, error, notice and debug. The custom values 999,
    // 899 and 799 each fall in the lower bucket, which pins where each higher bucket starts.
    const struct
    {
        Level level;
        const char *sent;
    } cases[] = {
        {Level::SHOUT, "fault"},
        {Level::SEVERE, "fault"},
        {Level{"CUSTOM", 999}, "error"},
        {Level::WARNING, "error"},
        {Level{"CUSTOM", 899}, "notice"},
        {Level::INFO, "notice"},
        {Level{"CUSTOM", 799}, "debug"},
        {Level::CONFIG, "debug"},
        {Level::FINEST, "debug"},
    };
    const OsLogAppender appender(subsystem);
    for (const auto &c : cases)
        appender.handle(record(c.level, QStringLiteral("kelvora.scenes")));

    // Calls arrive in the order handle was called, so call i matches case i.
    const auto &calls = drain(std::size(cases));
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(cases[i].level.value);
        EXPECT_EQ(calls[i].method, QStringLiteral("log"));
        const QVariantMap expected{
            {QStringLiteral("subsystem"), subsystem},
            {QStringLiteral("category"), QStringLiteral("kelvora.scenes")},
            {QStringLiteral("level"), QString::fromLatin1(cases[i].sent)},
            {QStringLiteral("message"),
             formatLogLine(record(cases[i].level, QStringLiteral("kelvora.scenes")))},
        };
        EXPECT_EQ(calls[i].arguments, QVariant(expected));
    }
}

TEST_F(OsLogAppenderTest, AttachedToTheRootItSendsRootRecordsAsCategoryApp)
{
    // Attached to the root, the appender receives the child logger's record as well as the root's
    // own.
    OsLogAppender appender(subsystem);
    appender.attachToLogger(Logger::root());

    Logger::root().warning(QStringLiteral("from the root"));
    Logger::get(QStringLiteral("kelvora.test_appender")).info(QStringLiteral("from a child"));

    const auto &calls = drain(2);
    ASSERT_EQ(calls.size(), 2u);
    const QVariantMap root = calls[0].arguments.toMap();
    // The root's empty name is sent as category app. Its formatted line keeps the empty name,
    // which leaves two spaces before the dash.
    EXPECT_EQ(root.value(QStringLiteral("category")), QStringLiteral("app"));
    EXPECT_EQ(root.value(QStringLiteral("level")), QStringLiteral("error"));
    EXPECT_TRUE(root.value(QStringLiteral("message"))
                    .toString()
                    .endsWith(QStringLiteral(" WARNING  - from the root")));
    const QVariantMap child = calls[1].arguments.toMap();
    EXPECT_EQ(child.value(QStringLiteral("category")), QStringLiteral("kelvora.test_appender"));
    EXPECT_EQ(child.value(QStringLiteral("level")), QStringLiteral("notice"));
}

} // namespace
