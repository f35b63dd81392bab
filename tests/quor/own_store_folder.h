#pragma once

#include "quor/api/initialize.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace test {

// The engine started again on a data folder of the test's own: the engine reads its store when
// it starts. The folder every other test uses is taken up again afterwards.
class OwnStoreFolder : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_usual = qgetenv("KELVORA_ENGINE_DATA");
    }

    void TearDown() override { await(startOn(m_usual)); }

    // Starts the engine on a new folder holding `state` as its state file, or no file at all.
    void startWith(const std::optional<QByteArray> &state)
    {
        makeFolder(state);
        restart();
    }

    // Makes a new folder holding `state` as its state file, or no file at all, without starting
    // the engine on it.
    void makeFolder(const std::optional<QByteArray> &state)
    {
        // The engine lets go of the folder it used last before that folder goes.
        await(shutdownEngine());
        m_folder.emplace();
        if (state) {
            QFile file(stateFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*state);
        }
    }

    // Starts the engine again on the folder it used last.
    void restart() { await(startOnFolder()); }

    // The engine's start on the folder, for a test that expects it to fail.
    QFuture<void> startOnFolder() { return startOn(QFile::encodeName(folder())); }

    QString folder() const { return m_folder->path(); }

    QString stateFile() const
    {
        return QDir(m_folder->path()).filePath(QStringLiteral("state.json"));
    }

    QStringList setAside() const
    {
        return QDir(m_folder->path()).entryList({QStringLiteral("state.json.corrupt-*")});
    }

    // A folder where the state file was stands in its way, as a full disk or a folder made
    // read-only would: no save can replace it. The state file is kept outside the engine's
    // folder meanwhile.
    void blockSaves()
    {
        if (QFileInfo::exists(stateFile())) {
            ASSERT_TRUE(QFile::rename(stateFile(), heldStateFile()));
        }
        ASSERT_TRUE(QDir().mkdir(stateFile()));
    }

    // Puts the state file back where blockSaves() found it.
    void unblockSaves()
    {
        ASSERT_TRUE(QDir().rmdir(stateFile()));
        if (QFileInfo::exists(heldStateFile())) {
            ASSERT_TRUE(QFile::rename(heldStateFile(), stateFile()));
        }
    }

private:
    static QFuture<void> startOn(const QByteArray &folder)
    {
        await(shutdownEngine());
        qputenv("KELVORA_ENGINE_DATA", folder);
        return initializeEngine();
    }

    QString heldStateFile() const { return m_held.filePath(QStringLiteral("state.json")); }

    QByteArray m_usual;
    std::optional<QTemporaryDir> m_folder;
    const QTemporaryDir m_held;
};

} // namespace test
