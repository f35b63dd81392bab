/*
 * Tests the engine's application-level operations and how its stored state persists across
 * restarts. The operations covered are window size, onboarding state, release acknowledgement,
 * forwarding engine logs and mapping their levels. The EnginePersistence tests drive child
 * processes through runPhase and startPhase, each of which runs one PersistencePhase test chosen
 * by phase(). Those phase tests skip themselves in a normal run; otherwise they start the engine
 * on the folder given by KELVORA_ENGINE_DATA. Write and Read check a restart, WriteForever writes
 * until it is killed, and other tests plant leftover and corrupt files around state.json.
 */
#include "core/logging/logger.h"
#include "engine_phase.h"
#include "quor/api/app_releases.h"
#include "quor/api/initialize.h"
#include "quor/api/onboarding.h"
#include "quor/api/ui.h"
#include "quor/quor_initializers.h"
#include "quor/quor_lib.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

using ApplicationOperations = test::EngineTest;

TEST_F(ApplicationOperations, WindowSizeIsStoredAsA32BitFloat)
{
    // 1280.5 is exact as a float but 1000.3 is not, so the width comes back unchanged and the
    // height comes back as 1000.3 rounded to float and widened back to double.
    test::await(UIConfig(1280.5, 1000.3).write());
    const UIConfig read = test::await(UIConfig::read());
    EXPECT_EQ(read.windowWidth(), 1280.5);
    EXPECT_EQ(read.windowHeight(), double(1000.3f));
}

TEST_F(ApplicationOperations, OnboardingStateRoundTripsWithAndWithoutStage)
{
    // Writes one value with a stage and one without, so the optional stage must survive in both
    // states.
    test::await(writeOnboardingState(OnboardingState(false, QStringLiteral("addFixture"))));
    EXPECT_EQ(test::await(readOnboardingState()), OnboardingState(false, QStringLiteral("addFixture")));
    test::await(writeOnboardingState(OnboardingState(true, std::nullopt)));
    EXPECT_EQ(test::await(readOnboardingState()), OnboardingState(true, std::nullopt));
}

TEST_F(ApplicationOperations, ReleaseIsNewUntilAcknowledged)
{
    // A fresh engine treats the current release as new until acknowledgeRelease is called.
    EXPECT_TRUE(test::await(isNewRelease()));
    EXPECT_FALSE(test::await(getLatestReleaseVersion()).isEmpty());
    EXPECT_FALSE(test::await(getNewReleaseNotes()).isEmpty());
    test::await(acknowledgeRelease());
    EXPECT_FALSE(test::await(isNewRelease()));
}

TEST_F(ApplicationOperations, EngineLogRecordsReachTheApplicationLoggers)
{
    QList<LogRecord> records;
    // Only records from the emits below are kept, matched by their message prefix; any other
    // logging during the test is ignored.
    auto subscription = Logger::root().onRecord([&](const LogRecord &r) {
        if (r.message.startsWith(u"from the engine"))
            records.append(r);
    });
    auto &controls = test::EngineControls::get();
    controls.emitLog("WARN", "kelvora.engine_test", "from the engine: warn");
    // An empty logger name reaches the root logger, whose name stays empty.
    controls.emitLog("ERROR", "", "from the engine: error on root");
    controls.emitLog("INFO", "kelvora.engine_test", "from the engine: info");
    // Log records arrive asynchronously; the checks below rely on them arriving in emit order.
    test::waitUntil([&] { return records.size() == 3; });

    EXPECT_EQ(records[0].level, Level::WARNING);
    EXPECT_EQ(records[0].loggerName, QStringLiteral("kelvora.engine_test"));
    EXPECT_EQ(records[1].level, Level::SEVERE);
    EXPECT_TRUE(records[1].loggerName.isEmpty());
    EXPECT_EQ(records[2].level, Level::INFO);
}

TEST(EngineLevels, MapOntoApplicationLevels)
{
    // Matching ignores case (debug, warn), Warning maps like warn, and both the empty name and
    // unknown names such as NOTICE map to INFO.
    const std::pair<const char *, Level> cases[] = {
        {"TRACE", Level::FINER}, {"debug", Level::FINE},     {"INFO", Level::INFO},
        {"warn", Level::WARNING}, {"Warning", Level::WARNING}, {"ERROR", Level::SEVERE},
        {"", Level::INFO},        {"NOTICE", Level::INFO},
    };
    for (const auto &[text, level] : cases)
        EXPECT_EQ(quor::levelFromEngine(QString::fromLatin1(text)), level) << text;
}

using test::phase;
using test::runPhase;
using test::startPhase;

TEST(PersistencePhase, Write)
{
    // Runs only inside a child process that was started with the write phase.
    if (phase() != u"write")
        GTEST_SKIP() << "runs as a phase of EnginePersistence";
    test::ensureBridge(qEnvironmentVariable("KELVORA_ENGINE_DATA"));
    test::await(UIConfig(1111.0, 777.0).write());
    test::await(writeOnboardingState(OnboardingState(false, QStringLiteral("createScene"))));
    test::await(acknowledgeRelease());
}

TEST(PersistencePhase, Read)
{
    if (phase() != u"read")
        GTEST_SKIP() << "runs as a phase of EnginePersistence";
    test::ensureBridge(qEnvironmentVariable("KELVORA_ENGINE_DATA"));
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1111.0, 777.0));
    EXPECT_EQ(test::await(readOnboardingState()), OnboardingState(false, QStringLiteral("createScene")));
    EXPECT_FALSE(test::await(isNewRelease()));
}

TEST(PersistencePhase, WriteForever)
{
    if (phase() != u"hammer")
        GTEST_SKIP() << "runs as a phase of EnginePersistence";
    test::ensureBridge(qEnvironmentVariable("KELVORA_ENGINE_DATA"));
    for (int i = 0;; ++i) {
        // The width cycles through 1000 to 1499, so consecutive writes change the stored value;
        // for example i = 501 writes 1001.
        test::await(UIConfig(1000.0 + i % 500, 600.0).write());
        // Tells the test how far the writing has gone.
        std::fputs("written\n", stdout);
        // Flushed after every line so the parent sees it before the kill, since buffered output
        // would be lost with the process.
        std::fflush(stdout);
    }
}

TEST(EnginePersistence, StoredValuesSurviveAnEngineRestart)
{
    QTemporaryDir data;
    // Both phases share one temporary folder, so the read process sees what the write process
    // stored.
    runPhase(QStringLiteral("write"), data.path(), QStringLiteral("Write"));
    runPhase(QStringLiteral("read"), data.path(), QStringLiteral("Read"));
}

TEST(EnginePersistence, KillingTheEngineMidWriteLeavesACompleteFile)
{
    QTemporaryDir data;
    const QString stateFile = QDir(data.path()).filePath(QStringLiteral("state.json"));
    for (int round = 0; round < 5; ++round) {
        std::unique_ptr<QProcess> process(startPhase(QStringLiteral("hammer"), data.path(),
                                                     QStringLiteral("WriteForever")));
        ASSERT_TRUE(process->waitForStarted());
        // Let it write a while, a different number of times each round, then kill it outright.
        QByteArray output;
        // The rounds wait for 1, 21, 41, 61 and 81 writes, so the kill lands at different points
        // of the writing.
        const int writes = 1 + 20 * round;
        test::waitUntil(
            [&] {
                output += process->readAllStandardOutput();
                return output.count("written\n") >= writes;
            },
            std::chrono::seconds(60));
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished();

        QFile file(stateFile);
        // state.json must exist and parse as a JSON object after every kill.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << "round " << round;
        EXPECT_TRUE(document.isObject());
        // A corrupt-* file here would mean a start had found state.json broken and set it aside.
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
    }
}

TEST(EnginePersistence, AStartRemovesWhatSavesCutShortLeftBehindAndNothingElse)
{
    QTemporaryDir data;
    runPhase(QStringLiteral("write"), data.path(), QStringLiteral("Write"));
    // A kill between writing a save's temporary file and renaming it over the document leaves
    // the temporary file behind, once per kill.
    const QDir folder(data.path());
    const QStringList cutShort{QStringLiteral("state.json.QwErTy"),
                               QStringLiteral("state.json.abcdef")};
    const QStringList kept{QStringLiteral("state.json"),
                           QStringLiteral("state.json.Ab1234"),
                           QStringLiteral("state.json.corrupt-20260101T000000Z"),
                           QStringLiteral("state.json.QwErTyU"),
                           QStringLiteral("state.json.QwErTy\n"),
                           QStringLiteral("xstate.json.QwErTy")};
    // Every planted file gets the same truncated JSON; state.json itself, the first entry of kept,
    // stays as the write phase saved it.
    for (const QString &name : cutShort + kept.mid(1)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"ui\": {\"windowWid");
    }
    // The read phase must still find the write phase's values despite the planted files.
    runPhase(QStringLiteral("read"), data.path(), QStringLiteral("Read"));
    // Only the cutShort names may disappear; the kept names differ by one extra character, a
    // trailing newline, a leading x, digits in the suffix, or a corrupt- suffix, and all of them
    // must remain.
    QStringList expected = kept;
    expected.sort();
    // Hidden files are listed too, so nothing the start left behind is missed.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' '),
              expected.join(u' '));
}

TEST(EnginePersistence, CorruptStateIsSetAsideAndTheEngineStartsEmpty)
{
    // The engine must be started here on the corrupt folder, and that cannot be checked in a
    // process where it is already running.
    if (QuorLib::instance().isInitialized())
        GTEST_SKIP() << "needs an engine started in a process of its own";
    QTemporaryDir data;
    QFile file(QDir(data.path()).filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON is cut off partway, so it cannot parse.
    file.write("{\"ui\": {\"windowWidth\": 12");
    file.close();
    test::ensureBridge(data.path());
    // The read returns 1280 by 800, which the test expects from a state that starts empty.
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1280.0, 800.0));
    const QStringList setAside = QDir(data.path()).entryList({QStringLiteral("state.json.corrupt-*")});
    // Exactly one corrupt copy must exist, and it must hold the original bytes unchanged.
    ASSERT_EQ(setAside.size(), 1);
    QFile kept(QDir(data.path()).filePath(setAside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"ui\": {\"windowWidth\": 12"));
}

} // namespace
