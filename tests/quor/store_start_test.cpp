/*
 * Tests what the engine does with the state file it finds when started on a test folder. A folder
 * with no state file starts with one Default color scheme, and a readable store is used and left
 * byte for byte. A damaged store is set aside as a copy, reported through the engine status and
 * replaced by a fresh store. Each case starts its own engine with startWith and inspects the
 * folder through stateFile and setAside.
 */
#include "own_store_folder.h"
#include "quor/api/effect_color.h"
#include "quor/api/engine_status.h"
#include "quor/api/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace {

class StoreStart : public test::OwnStoreFolder
{};

QStringList storedSchemeNames()
{
    QStringList names;
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
        names.append(scheme.name());
    return names;
}

TEST_F(StoreStart, OnlyAStoreNeverSavedStartsWithTheDefaultColorScheme)
{
    const QByteArray withMine = QByteArrayLiteral(
        R"({"colorSchemes": {"items": [{"id": "mine", "name": "Mine", "roles": []}]}})");
    struct Case
    {
        const char *name;
        std::optional<QByteArray> state;
        QStringList schemes;
    };
    // Only the missing file gets Default; even {} counts as a store that was saved, so it starts
    // with no schemes.
    const Case cases[] = {
        {"no state file yet", std::nullopt, {QStringLiteral("Default")}},
        {"a store without schemes", QByteArrayLiteral("{}"), {}},
        {"a store without schemes but with other data",
         QByteArrayLiteral(R"({"colorSchemes": {"items": []}, "ui": {"windowWidth": 900}})"),
         {}},
        {"a store with a scheme", withMine, {QStringLiteral("Mine")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.state);
        EXPECT_EQ(storedSchemeNames(), c.schemes);
        // A readable store is never set aside, whatever it holds.
        EXPECT_EQ(setAside(), QStringList());
        if (c.state) {
            QFile file(stateFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), *c.state) << "an existing store is left as it is";
        }
    }
}

TEST_F(StoreStart, TheDefaultColorSchemeHasTheColorsOfANewSchemeAndIsKeptOnce)
{
    startWith(std::nullopt);
    const QList<EffectColorScheme> first = test::await(EffectColorScheme::readAll());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().roles().entries(), EffectColorScheme::create().roles().entries());

    // The first change saves it with the rest; from then on the store is no longer new.
    test::await(UIConfig(900.0, 700.0).write());
    // After the write the store exists, so the scheme read back is the saved one and must equal
    // the first.
    restart();
    EXPECT_EQ(test::await(EffectColorScheme::readAll()), first);
    test::await(first.first().delete_());
    // Had the store still counted as new, this restart would bring Default back; an empty list
    // shows that it does not.
    restart();
    EXPECT_EQ(storedSchemeNames(), QStringList());
}

TEST_F(StoreStart, ADamagedStoreIsToldInTheEngineStatusAndTheEngineRunsOn)
{
    // Each of these must be set aside rather than read: cut-off JSON, bytes that are not JSON, a
    // JSON array where an object is expected, an empty file, and a cut-off store that held a
    // scheme.
    const QByteArray damaged[] = {
        QByteArrayLiteral(R"({"ui": {"windowWidth": 12)"),
        QByteArrayLiteral("\x01\x02 not json at all"),
        QByteArrayLiteral(R"(["a list, not a document"])"),
        // What a save cut short by a power cut could leave before saves were synced.
        QByteArray(),
        // The damaged store's own schemes are gone with it.
        QByteArrayLiteral(R"({"colorSchemes": {"items": [{"id": "mine", "name": "Mi)"),
    };
    for (const QByteArray &state : damaged) {
        SCOPED_TRACE(state.toStdString());
        startWith(state);
        const QStringList kept = setAside();
        // Exactly one copy per start, kept in the same folder as the state file.
        ASSERT_EQ(kept.size(), 1);
        const QString keptFile = QFileInfo(stateFile()).dir().filePath(kept.first());
        const auto keptBytes = [&keptFile] {
            QFile file(keptFile);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << keptFile.toStdString();
            return file.readAll();
        };
        EXPECT_EQ(keptBytes(), state);
        const EngineStatus status = test::await(getEngineStatus());
        ASSERT_TRUE(status.is<EngineStatus_Error>()) << status.toString().toStdString();
        const EngineError &error = status.as<EngineStatus_Error>().field0();
        ASSERT_TRUE(error.is<EngineError_Unexpected>()) << status.toString().toStdString();
        const QString message = error.as<EngineError_Unexpected>().field0();
        EXPECT_TRUE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
        // The message must give the kept copy's full path, so the copy can be found from the
        // status alone.
        EXPECT_TRUE(message.contains(keptFile)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Kelvora started afresh")))
            << message.toStdString();

        // It keeps working as a new store: a first scene has a scheme to be made with, and what
        // is stored now is kept, the scheme with it.
        EXPECT_EQ(storedSchemeNames(), QStringList{QStringLiteral("Default")});
        test::await(UIConfig(900.0, 700.0).write());
        EXPECT_EQ(test::await(UIConfig::read()), UIConfig(900.0, 700.0));
        restart();
        EXPECT_EQ(test::await(UIConfig::read()), UIConfig(900.0, 700.0));
        EXPECT_EQ(storedSchemeNames(), QStringList{QStringLiteral("Default")});
        EXPECT_EQ(test::await(getEngineStatus()), EngineStatus(EngineStatus_Running()));
        // A restart on the fresh store sets nothing further aside.
        EXPECT_EQ(setAside(), kept);
        EXPECT_EQ(keptBytes(), state) << "the kept copy is left as it was";
    }
}

} // namespace
