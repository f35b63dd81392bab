/*
 * Exercises RotatingFileOutput, which appends formatted records to a log file and keeps up to five
 * rotated copies, suffixed .1 for the newest up to .5. The file size is measured at creation and
 * again once the injected clock has moved on by the measuring period, so rotation waits for a
 * measurement. After rotation the new file begins with a "Rotated log." line. The fixture drives
 * the clock through m_now. Further tests cover closing an idle file, absorbing write failures and
 * rejecting an unusable path.
 */
#include "core/logging/rotating_file_output.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

class RotatingFileOutputTest : public ::testing::Test
{
protected:
    // The fourth argument, 300 seconds, is the measuring period. The clock lambda reads m_now, so
    // tests move time by hand.
    std::unique_ptr<RotatingFileOutput> create(qint64 sizeLimit,
                                               std::chrono::milliseconds idleTime = 120s)
    {
        return std::make_unique<RotatingFileOutput>(
            m_path, sizeLimit, idleTime, 300s, [this] { return m_now; });
    }

    static LogRecord record(const QString &message)
    {
        LogRecord record;
        record.level = Level::WARNING;
        record.message = message;
        record.loggerName = QStringLiteral("kelvora.test");
        record.time = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9, 123));
        record.threadName = QStringLiteral("main");
        return record;
    }

    // Each line's message: what follows the first " - ".
    static QStringList messages(const QString &path)
    {
        QFile file(path);
        // A missing file yields a single <missing> entry, so a comparison fails visibly instead of
        // matching an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QStringList result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result.append(QString::fromUtf8(line).section(QStringLiteral(" - "), 1));
        }
        return result;
    }

    QString oldFile(int number) const { return m_path + u'.' + QString::number(number); }

    QTemporaryDir m_dir;
    const QString m_path = QDir(m_dir.path()).filePath(QStringLiteral("kelvora.log"));
    std::chrono::milliseconds m_now{0};
};

TEST_F(RotatingFileOutputTest, RotatesOnlyWhenAMeasurementFindsTheLimitReached)
{
    // At creation the file is empty and measures under the 100-byte limit. Nothing rotates before
    // the next measurement at 300 seconds, even though three lines pass the limit.
    const auto output = create(100);

    output->handle(record(QStringLiteral("one")));
    output->handle(record(QStringLiteral("two")));
    QCoreApplication::processEvents();
    m_now += 299s;
    output->handle(record(QStringLiteral("three")));
    QCoreApplication::processEvents();
    // Far over the limit, but not measured since creation.
    EXPECT_FALSE(QFile::exists(oldFile(1)));
    EXPECT_EQ(messages(m_path), (QStringList{"one", "two", "three"}));

    m_now += 1s;
    output->handle(record(QStringLiteral("four")));
    QCoreApplication::processEvents();
    // At 300 seconds the record is written first and the measurement then rotates, so four lands
    // in the old file and the new one holds only the notice.
    EXPECT_EQ(messages(oldFile(1)), (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(messages(m_path), QStringList{"Rotated log."});

    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rotatedLine = QString::fromUtf8(file.readAll());
    // The notice is an INFO line under the logger name _, in the usual line format.
    EXPECT_TRUE(rotatedLine.endsWith(QStringLiteral(" INFO _ - Rotated log.\n")))
        << rotatedLine.toStdString();

    output->handle(record(QStringLiteral("five")));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages(m_path), (QStringList{"Rotated log.", "five"}));
}

TEST_F(RotatingFileOutputTest, KeepsFiveOldFilesNewestFirst)
{
    const auto output = create(100);
    // Each round moves the clock on by a full period, so every record rotates. Copy n then ends
    // with round 8 minus n, and rounds 1 and 2 are gone.
    for (int round = 1; round <= 7; ++round) {
        m_now += 300s;
        output->handle(record(QStringLiteral("round %1").arg(round)));
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(messages(m_path), QStringList{"Rotated log."});
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(messages(oldFile(number)).last(), QStringLiteral("round %1").arg(8 - number));
    }
    EXPECT_FALSE(QFile::exists(oldFile(6)));
    // Six files in all: the live file plus five old ones.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 6);
}

TEST_F(RotatingFileOutputTest, FileFoundFullAtCreationRotatesAfterTheFirstRecord)
{
    QFile existing(m_path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // 101 bytes, past the 100-byte limit before any record arrives, so the measurement at creation
    // already finds it full.
    existing.write(QByteArray(100, 'x') + '\n');
    existing.close();

    const auto output = create(100);
    output->handle(record(QStringLiteral("first")));
    QCoreApplication::processEvents();

    EXPECT_EQ(messages(oldFile(1)).last(), QStringLiteral("first"));
    EXPECT_EQ(messages(m_path), QStringList{"Rotated log."});
}

TEST_F(RotatingFileOutputTest, ClosesTheFileWhenIdleAndReopensItForTheNextRecord)
{
    // A 1 ms idle time lets the file close while waitUntil is still polling.
    const auto output = create(1'000'000, 1ms);
    output->handle(record(QStringLiteral("before")));
    EXPECT_TRUE(output->isOpen());
    test::waitUntil([&] { return !output->isOpen(); });

    // Had the file stayed open, the next line would go to the removed file.
    ASSERT_TRUE(QFile::remove(m_path));
    output->handle(record(QStringLiteral("after")));
    EXPECT_EQ(messages(m_path), QStringList{"after"});
}

TEST_F(RotatingFileOutputTest, WriteFailureIsAbsorbedAndTheNextRecordOpensTheFileAgain)
{
    const auto output = create(1'000'000);
    // A directory at the log path makes each open fail until the directory is removed.
    ASSERT_TRUE(QDir().mkdir(m_path));

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(output->handle(record(QStringLiteral("lost"))));
    output->handle(record(QStringLiteral("lost too")));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(output->isOpen());
    EXPECT_NE(errors.find(m_path.toStdString()), std::string::npos) << errors;
    // Both failing records belong to one failure streak, so the path appears in stderr exactly
    // once.
    EXPECT_EQ(errors.find(m_path.toStdString()), errors.rfind(m_path.toStdString()))
        << "reported once per failure streak: " << errors;

    ASSERT_TRUE(QDir().rmdir(m_path));
    // With the directory gone, the next record opens the file afresh. The two lost records do not
    // reappear.
    output->handle(record(QStringLiteral("kept")));
    EXPECT_EQ(messages(m_path), QStringList{"kept"});
}

TEST_F(RotatingFileOutputTest, UnusablePathFailsAtCreation)
{
    const QString missingDirectory = QDir(m_dir.path()).filePath(QStringLiteral("missing/x.log"));
    ASSERT_TRUE(QDir().mkdir(m_path));
    // A path inside a missing directory and a path that is a directory both make the one-argument
    // constructor throw filesystem_error.
    for (const QString &path : {missingDirectory, m_path}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(RotatingFileOutput output(path), std::filesystem::filesystem_error);
    }
}

} // namespace
