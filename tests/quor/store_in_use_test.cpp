#include "engine_phase.h"
#include "own_store_folder.h"
#include "quor/api/initialize.h"
#include "quor/api/ui.h"
#include "quor/engine_data_folder.h"
#include "quor/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const QByteArray storedState
    = QByteArrayLiteral(R"({"ui": {"windowWidth": 900, "windowHeight": 700}})");

// Another engine, in a process of its own, running on a folder until it is let go or killed.
class OtherEngine final
{
public:
    explicit OtherEngine(const QString &folder)
        : m_process(
            test::startPhase(QStringLiteral("hold"), folder, QStringLiteral("HoldTheStore")))
    {
        QByteArray output;
        test::waitUntil(
            [&] {
                output += m_process->readAllStandardOutput();
                return output.contains("holding\n") || m_process->state() == QProcess::NotRunning;
            },
            60s);
        if (!output.contains("holding\n"))
            throw std::runtime_error("the other engine did not start: " + output.toStdString());
    }

    ~OtherEngine()
    {
        if (m_process->state() != QProcess::NotRunning)
            quit();
    }

    qint64 pid() const { return m_process->processId(); }

    // Ends it as a run of the application ends, shutting its engine down.
    void quit()
    {
        m_process->closeWriteChannel();
        test::waitUntil([&] { return m_process->state() == QProcess::NotRunning; }, 60s);
        EXPECT_EQ(m_process->exitCode(), 0) << m_process->readAll().toStdString();
    }

    void kill()
    {
        ::kill(pid_t(pid()), SIGKILL);
        test::waitUntil([&] { return m_process->state() == QProcess::NotRunning; }, 60s);
    }

private:
    std::unique_ptr<QProcess> m_process;
};

TEST(PersistencePhase, HoldTheStore)
{
    if (test::phase() != u"hold")
        GTEST_SKIP() << "runs as a phase of StoreInUse";
    test::ensureBridge(qEnvironmentVariable("KELVORA_ENGINE_DATA"));
    test::await(initializeEngine());
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    // Until the test closes this process's input, or kills it.
    while (std::fgetc(stdin) != EOF) {}
    test::await(shutdownEngine());
}

class StoreInUse : public test::OwnStoreFolder
{
protected:
    // Every file in the folder with what it holds.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> found;
        const QDir dir(folder());
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            found.emplace(name, file.readAll());
        }
        return found;
    }

    QString lockFile() const { return QDir(folder()).filePath(QStringLiteral("engine.lock")); }
};

TEST_F(StoreInUse, AStartOnAFolderAnotherEngineRunsOnReadsAndChangesNothingAndSaysSo)
{
    makeFolder(storedState);
    OtherEngine other(folder());
    const std::map<QString, QByteArray> before = files();
    // What the application checks to say why its engine could not start.
    EXPECT_TRUE(EngineDataFolder::isInUse(folder()));

    try {
        test::await(startOnFolder());
        FAIL() << "the engine started on a folder another engine runs on";
    } catch (const EngineException &e) {
        for (const QString &told :
             {QStringLiteral("in use"), folder(), QString::number(other.pid())})
            EXPECT_TRUE(e.message().contains(told)) << e.message().toStdString();
    }
    // Neither the stored values nor defaults in their place: the store is not read at all.
    EXPECT_ANY_THROW(test::await(UIConfig::read()));
    EXPECT_THROW(test::await(UIConfig(1000.0, 600.0).write()), EngineException);
    EXPECT_EQ(files(), before);

    // Once the other engine has shut down, the folder is free again.
    other.quit();
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_FALSE(EngineDataFolder::isInUse(folder()));
    test::await(startOnFolder());
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(900.0, 700.0));
}

TEST_F(StoreInUse, ALockLeftByAKilledEngineDoesNotKeepTheNextStartOut)
{
    makeFolder(storedState);
    OtherEngine(folder()).kill();
    ASSERT_TRUE(QFileInfo::exists(lockFile())) << "the killed engine left its lock behind";

    test::await(startOnFolder());
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(900.0, 700.0));
    test::await(UIConfig(1000.0, 600.0).write());
    restart();
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1000.0, 600.0));
}

} // namespace
