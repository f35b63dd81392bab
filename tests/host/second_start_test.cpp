#include "support/await.h"
#include "support/temporary_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// The built application, started as from a launcher in the home the test made, on the engine
// data folder given or, as for a user who set nothing, the user's own.
std::unique_ptr<QProcess> startKelvora(const test::TemporaryHome &home,
                                       const QString &engineData = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVORA_ENGINE_DATA"));
    if (!engineData.isEmpty())
        env.insert(QStringLiteral("KELVORA_ENGINE_DATA"), engineData);
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kelvora")));
    return process;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Started, and running once its engine took the store at `lock`.
std::unique_ptr<QProcess> startRunningKelvora(const test::TemporaryHome &home,
                                              const QString &lock,
                                              const QString &engineData = {})
{
    std::unique_ptr<QProcess> process = startKelvora(home, engineData);
    test::waitUntil(
        [&] { return QFileInfo::exists(lock) || process->state() == QProcess::NotRunning; }, 120s);
    EXPECT_EQ(process->state(), QProcess::Running);
    return process;
}

class SecondStart : public ::testing::Test
{
protected:
    ~SecondStart() override
    {
        for (QProcess *process : {first.get(), second.get()}) {
            if (process) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    const test::TemporaryHome home;
    const QDir homeDir{home.path()};
    std::unique_ptr<QProcess> first;
    std::unique_ptr<QProcess> second;
};

// A double click on a launcher: the second start brings the first one's window up and ends,
// without an engine of its own.
TEST_F(SecondStart, OnTheSameStoreHandsOverToTheRunningCopyAndEnds)
{
    // The first copy listens for later starts before its engine takes the store.
    first = startRunningKelvora(
        home, homeDir.filePath(QStringLiteral("data/Kelvora/engine/engine.lock")));
    ASSERT_EQ(first->state(), QProcess::Running);

    second = startKelvora(home);
    test::waitUntil([&] { return second->state() == QProcess::NotRunning; }, 120s);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    const QString log = homeDir.filePath(QStringLiteral("Library/Logs/Kelvora/kelvora.log"));
    test::waitUntil(
        [&] {
            const QByteArray written = contentOf(log);
            return written.contains("its window was brought to the front")
                && written.contains("handed over to this window");
        },
        60s);
}

TEST_F(SecondStart, OnAnotherStoreRunsBesideTheFirst)
{
    first = startRunningKelvora(
        home, homeDir.filePath(QStringLiteral("data/Kelvora/engine/engine.lock")));
    const QString other = homeDir.filePath(QStringLiteral("other"));
    second = startRunningKelvora(home, other + QStringLiteral("/engine.lock"), other);
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace
