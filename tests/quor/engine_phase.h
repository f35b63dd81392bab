#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// Persistence is checked across real processes: this executable runs one of its own tests,
// "PersistencePhase.<test>", as a phase in a process of its own on the given engine data folder.
// The phase's test runs only when it is given the phase's name.
inline constexpr char phaseVariable[] = "KELVORA_TEST_PHASE";

inline QString phase()
{
    return qEnvironmentVariable(phaseVariable);
}

inline QProcess *startPhase(const QString &name, const QString &dataDir, const QString &test)
{
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(phaseVariable), name);
    env.insert(QStringLiteral("KELVORA_ENGINE_DATA"), dataDir);
    process->setProcessEnvironment(env);
    process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=PersistencePhase.") + test});
    return process;
}

inline void runPhase(const QString &name, const QString &dataDir, const QString &test)
{
    std::unique_ptr<QProcess> process(startPhase(name, dataDir, test));
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
}

} // namespace test
