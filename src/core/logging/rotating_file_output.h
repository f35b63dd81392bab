#pragma once

#include "core/logging/log_line.h"
#include "core/logging/logger.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Appends each record's line to a log file that it rotates by size: old files carry the suffixes
// ".1" (newest) to ".5" (oldest). The file is opened on the first record and closed after a
// quiet period. Its size is measured at creation and then at most once per measuring interval,
// after a written record; the measuring and any rotation run later on the event loop, so the
// caller only pays for a small append. Write failures never reach the caller: the file is closed
// and opened again for the next record.
class RotatingFileOutput final : public QObject
{
public:
    // A monotonic time.
    using Clock = std::function<std::chrono::milliseconds()>;

    static constexpr qint64 defaultSizeLimit = 5'242'880;
    static constexpr std::chrono::milliseconds defaultIdleTime = std::chrono::seconds(120);
    static constexpr std::chrono::milliseconds defaultMeasureInterval = std::chrono::seconds(300);
    static constexpr int oldFileCount = 5;

    // Fails with std::filesystem::filesystem_error when `path` cannot hold a log file: its
    // directory is missing or not writable, or the path names something else than a writable
    // file. An empty clock means the steady clock.
    explicit RotatingFileOutput(const QString &path,
                                qint64 sizeLimit = defaultSizeLimit,
                                std::chrono::milliseconds idleTime = defaultIdleTime,
                                std::chrono::milliseconds measureInterval = defaultMeasureInterval,
                                Clock clock = {},
                                LogFormatter formatter = formatLogLine,
                                QObject *parent = nullptr);
    ~RotatingFileOutput() override;

    const QString &path() const { return m_path; }
    bool isOpen() const { return m_file.isOpen(); }

    // Delivers the logger's records to `handle` for as long as this output lives. Only the root
    // logger delivers records.
    void attachToLogger(Logger &logger);

    void handle(const LogRecord &record);

private:
    bool append(const LogRecord &record);
    void scheduleSizeCheck();
    void checkSize();
    bool measure();
    void rotate();
    void close();
    void absorb(const QString &failure);

    QString m_path;
    qint64 m_sizeLimit;
    std::chrono::milliseconds m_measureInterval;
    Clock m_clock;
    LogFormatter m_formatter;
    QFile m_file;
    QTimer m_idleTimer;
    qint64 m_measuredSize = 0;
    std::chrono::milliseconds m_lastMeasured{};
    bool m_checkPending = false;
    // Set while writing fails, so that one failure is reported rather than every record.
    bool m_failing = false;
    std::vector<Logger::Subscription> m_subscriptions;
};
