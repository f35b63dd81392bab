/*
 * Tests the store that keeps one pending-install recovery marker as a JSON file. Each test gets
 * its own temporary folder, and the fixture's store is built on markerPath(), so the helpers that
 * plant raw text and the store share one file. Helpers wrap the store's asynchronous calls in
 * test::await, so every write, clear or read finishes before its assertions run. The tests cover
 * the exact compact bytes written, round trips, leftover files, clearing, files that read as no
 * marker, and the message for each malformed field.
 */
#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/recovery_marker_format_error.h"
#include "release_fixture.h"
#include "support/await.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets every optional field, so a round trip exercises all twelve keys.
PendingInstall fullMarker()
{
    PendingInstall marker;
    // The 250 milliseconds show that the writer keeps sub-second precision: the expected text
    // holds "10:30:00.250Z".
    marker.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0, 250), Qt::UTC);
    marker.packageVersion = QStringLiteral("1.0.0");
    marker.platform = QStringLiteral("linux");
    marker.channel = QStringLiteral("stable");
    marker.appVersion = QStringLiteral("1.2.0");
    marker.updateVersion = QStringLiteral("1.3.0");
    marker.updateBuildNumber = 130;
    marker.expectedPackageId = QStringLiteral("com.kelvora.app");
    marker.stagingPath = QStringLiteral("/opt/.kelvora.staged");
    // Sixty-four characters, the length of a hex SHA-256.
    marker.stageProvenanceSha256 = QString(64, u'a');
    // Line breaks and quotes here must come out escaped as \n and \" in the written JSON.
    marker.diagnosticsText = QStringLiteral("line one\nline \"two\"\n");
    marker.transactionId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    return marker;
}

// Holds only the four keys whose absence fails a read, so each bad-field case below changes
// exactly one key.
QJsonObject validObject()
{
    return QJsonObject{
        {QStringLiteral("createdAt"), QStringLiteral("2024-05-01T10:30:00Z")},
        {QStringLiteral("packageVersion"), QStringLiteral("1.0.0")},
        {QStringLiteral("platform"), QStringLiteral("linux")},
        {QStringLiteral("channel"), QStringLiteral("stable")},
    };
}

class RecoveryStoreTest : public ::testing::Test
{
protected:
    // The store at m_store is constructed with this same path, so writeText overwrites the very
    // file the store reads.
    QString markerPath() const
    {
        return m_dir.path() + QStringLiteral("/updater/pending-install-stable.json");
    }

    // Reads the "stable" channel, so a marker whose channel field says otherwise reads as none.
    std::optional<PendingInstall> read()
    {
        return test::await(m_store.readPendingInstall(QStringLiteral("stable")));
    }

    // writeFile creates the "updater" folder first, so raw text can be planted before the store
    // has written anything.
    void writeText(const QByteArray &text) { writeFile(markerPath(), text); }
    void writeObject(const QJsonObject &object) { writeText(QJsonDocument(object).toJson()); }

    // The message of the read's failure, or empty when it did not fail.
    QString readFailure()
    {
        // Only RecoveryMarkerFormatError is caught, so any other exception escapes and fails the
        // test.
        try {
            read();
        } catch (const RecoveryMarkerFormatError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, so m_dir is already built when this initializer calls markerPath().
    JsonFileUpdateRecoveryStore m_store{markerPath()};
};

// Reset optionals are still written as explicit nulls, so all twelve keys appear in a fixed order
// on one compact line ending in '\n'.
TEST_F(RecoveryStoreTest, WritesAllTwelveKeysInOrderCompactlyWithALineFeed)
{
    PendingInstall sparse = fullMarker();
    sparse.appVersion.reset();
    sparse.updateBuildNumber.reset();
    sparse.transactionId.reset();
    test::await(m_store.writePendingInstall(sparse));

    EXPECT_EQ(readFile(markerPath()),
              QByteArray("{\"createdAt\":\"2024-05-01T10:30:00.250Z\",\"packageVersion\":\"1.0.0\","
                         "\"platform\":\"linux\",\"channel\":\"stable\",\"appVersion\":null,"
                         "\"updateVersion\":\"1.3.0\",\"updateBuildNumber\":null,"
                         "\"expectedPackageId\":\"com.kelvora.app\","
                         "\"stagingPath\":\"/opt/.kelvora.staged\",\"stageProvenanceSha256\":\"")
                  + QByteArray(64, 'a')
                  + "\",\"diagnosticsText\":\"line one\\nline \\\"two\\\"\\n\","
                    "\"transactionId\":null}\n");
}

// The second write must replace the whole marker, not merge with the first.
TEST_F(RecoveryStoreTest, ReadsBackWhatItWrote)
{
    test::await(m_store.writePendingInstall(fullMarker()));
    EXPECT_EQ(read(), fullMarker());

    PendingInstall replaced = fullMarker();
    replaced.updateVersion = QStringLiteral("1.4.0");
    test::await(m_store.writePendingInstall(replaced));
    EXPECT_EQ(read(), replaced);
}

// Hidden entries are listed too, so a dot-named file left beside the marker would show up; the
// second write checks that replacing an existing marker also leaves nothing behind.
TEST_F(RecoveryStoreTest, WritingLeavesOnlyTheMarkerInItsFolder)
{
    test::await(m_store.writePendingInstall(fullMarker()));
    test::await(m_store.writePendingInstall(fullMarker()));
    EXPECT_EQ(QDir(m_dir.path() + QStringLiteral("/updater"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{JsonFileUpdateRecoveryStore::fileName});
}

TEST_F(RecoveryStoreTest, ClearingRemovesTheMarkerAndAcceptsNone)
{
    test::await(m_store.writePendingInstall(fullMarker()));
    test::await(m_store.clearPendingInstall());
    EXPECT_FALSE(QFile::exists(markerPath()));
    // Clearing when no marker exists must not throw, and the following read gives std::nullopt.
    EXPECT_NO_THROW(test::await(m_store.clearPendingInstall()));
    EXPECT_EQ(read(), std::nullopt);
}

// Broken JSON, a top level that is not an object, and a marker for another channel all read as no
// marker rather than throwing, unlike the bad fields in the next test.
TEST_F(RecoveryStoreTest, UnusableFilesReadAsNoMarker)
{
    QJsonObject otherChannel = validObject();
    otherChannel.insert(QStringLiteral("channel"), QStringLiteral("beta"));
    const QByteArray cases[] = {
        "{not json",
        "[1, 2, 3]",
        "\"text\"",
        QJsonDocument(otherChannel).toJson(),
    };
    for (const QByteArray &text : cases) {
        SCOPED_TRACE(text.toStdString());
        writeText(text);
        EXPECT_EQ(read(), std::nullopt);
    }
}

// A wrongly typed required field (an empty string, a number) gets the same "missing" message as an
// absent key.
TEST_F(RecoveryStoreTest, BadFieldsFailTheReadWithTheirMessage)
{
    struct Case
    {
        const char *key;
        QJsonValue value;
        QString message;
    };
    const Case cases[] = {
        {"packageVersion",
         QJsonValue::Undefined,
         QStringLiteral("Recovery marker is missing packageVersion.")},
        {"platform", QString(), QStringLiteral("Recovery marker is missing platform.")},
        {"channel", 7, QStringLiteral("Recovery marker is missing channel.")},
        {"createdAt",
         QJsonValue::Undefined,
         QStringLiteral("Recovery marker is missing createdAt.")},
        {"appVersion", 12, QStringLiteral("Recovery marker appVersion must be a string or null.")},
        {"transactionId",
         true,
         QStringLiteral("Recovery marker transactionId must be a string or null.")},
        {"updateBuildNumber",
         1.5,
         QStringLiteral("Recovery marker updateBuildNumber must be an integer or null.")},
        {"updateBuildNumber",
         QStringLiteral("7"),
         QStringLiteral("Recovery marker updateBuildNumber must be an integer or null.")},
        {"createdAt", QStringLiteral("yesterday"), QStringLiteral("Invalid date format: yesterday")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QJsonObject object = validObject();
        // An Undefined value marks a case that deletes the key instead of setting it.
        if (c.value.isUndefined())
            object.remove(QString::fromLatin1(c.key));
        else
            object.insert(QString::fromLatin1(c.key), c.value);
        writeObject(object);
        EXPECT_EQ(readFailure(), c.message);
    }
}

// 12:30 at offset +02:00 must read as 10:30 UTC.
TEST_F(RecoveryStoreTest, CreatedAtIsReadAsUtc)
{
    QJsonObject object = validObject();
    object.insert(QStringLiteral("createdAt"), QStringLiteral("2024-05-01T12:30:00+02:00"));
    object.insert(QStringLiteral("updateBuildNumber"), 130);
    writeObject(object);
    const std::optional<PendingInstall> marker = read();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC));
    // Checked apart from the equality above, because QDateTime equality compares instants and
    // would also pass for the same instant held in another time spec.
    EXPECT_EQ(marker->createdAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(marker->updateBuildNumber, 130);
    EXPECT_EQ(marker->appVersion, std::nullopt);
}

} // namespace
