/*
 * Appends formatted records to a file that is opened in append mode on demand and closed by a
 * single-shot idle timer. Each record restarts that timer. `m_measuredSize` is the last measured
 * size and is not raised by appends; it is refreshed only by `measure`. After a write,
 * `scheduleSizeCheck` queues `checkSize` on the event loop when measuring is due or the last
 * measured size is over the limit. `rotate` shifts the numbered files, starts the new file with a
 * marker record and measures again. `absorb` closes the file on any failure and reports only the
 * first failure of a run.
 */
#include "core/logging/rotating_file_output.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Uses the bytes that `QFile::encodeName` gives, so the path names the same file as the one
// `QFile` opens.
std::filesystem::path toFsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString numbered(const QString &path, int number)
{
    return path + u'.' + QString::number(number);
}

void requireWritable(const QString &path, const char *what)
{
    // Takes `errno` from the failed `access` call into the thrown error.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        throw std::filesystem::filesystem_error(
            what, toFsPath(path), std::error_code(errno, std::generic_category()));
}

LogRecord rotatedRecord()
{
    const qint64 sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // Its sequence number stays 0, because this record is written straight to the file and never
    // goes through a logger.
    return LogRecord{
        .level = Level::INFO,
        .message = QStringLiteral("Rotated log."),
        .loggerName = QStringLiteral("_"),
        .time = QDateTime::fromMSecsSinceEpoch(sinceEpoch / 1000),
        .microseconds = int(sinceEpoch % 1000),
        .error = std::nullopt,
        .stackTrace = std::nullopt,
        .threadName = QThread::currentThread()->objectName(),
    };
}

std::chrono::milliseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

RotatingFileOutput::RotatingFileOutput(const QString &path,
                                       qint64 sizeLimit,
                                       std::chrono::milliseconds idleTime,
                                       std::chrono::milliseconds measureInterval,
                                       Clock clock,
                                       LogFormatter formatter,
                                       QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_sizeLimit(sizeLimit)
    , m_measureInterval(measureInterval)
    , m_clock(clock ? std::move(clock) : Clock(steadyNow))
    , m_formatter(std::move(formatter))
{
    // All checks run before the timer is set up, so a throwing constructor leaves no timer
    // connected.
    const QFileInfo file(path);
    requireWritable(file.absolutePath(), "Log directory not writable");
    if (file.exists()) {
        if (!file.isFile())
            throw std::filesystem::filesystem_error(
                "Log file path is not a file",
                toFsPath(path),
                std::make_error_code(std::errc::is_a_directory));
        requireWritable(path, "Log file not writable");
    }
    // Measuring an existing file here means a file already over the limit is rotated after the
    // first record.
    m_measuredSize = file.exists() ? file.size() : 0;
    m_lastMeasured = m_clock();

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTime);
    connect(&m_idleTimer, &QTimer::timeout, this, &RotatingFileOutput::close);
}

RotatingFileOutput::~RotatingFileOutput()
{
    // Cancelling first ensures that no record can arrive while the file is being closed or after
    // this object is gone.
    m_subscriptions.clear();
    close();
}

void RotatingFileOutput::attachToLogger(Logger &logger)
{
    m_subscriptions.push_back(logger.onRecord([this](const LogRecord &record) { handle(record); }));
}

void RotatingFileOutput::handle(const LogRecord &record)
{
    // On failure, `absorb` has already closed the file; the next record opens it again.
    if (!append(record))
        return;
    m_idleTimer.start();
    scheduleSizeCheck();
}

bool RotatingFileOutput::append(const LogRecord &record)
{
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        // With `Unbuffered`, each write goes straight to the file, so a later measure sees every
        // record written so far.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            absorb(QStringLiteral("cannot open: ") + m_file.errorString());
            return false;
        }
    }
    const QByteArray line = (m_formatter(record) + u'\n').toUtf8();
    // A partial write is counted as a failure.
    if (m_file.write(line) != line.size()) {
        absorb(QStringLiteral("cannot write: ") + m_file.errorString());
        return false;
    }
    // Clearing the flag lets the next failure be reported again.
    m_failing = false;
    return true;
}

void RotatingFileOutput::scheduleSizeCheck()
{
    // At most one check is queued at a time.
    if (m_checkPending)
        return;
    // With a 300 s interval, a file measured 100 s ago at 1 MB under a 5 MB limit schedules
    // nothing. The same file measured at 6 MB schedules a check even though measuring is not yet
    // due.
    const bool measuringDue = m_clock() - m_lastMeasured >= m_measureInterval;
    if (!measuringDue && m_measuredSize < m_sizeLimit)
        return;
    m_checkPending = true;
    // A zero timeout runs after control returns to the event loop; `this` as context drops the
    // call if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        checkSize();
    });
}

void RotatingFileOutput::checkSize()
{
    // Measures only when the interval has passed, and skips rotation if measuring fails. Otherwise
    // it decides on the last measured size.
    if (m_clock() - m_lastMeasured >= m_measureInterval && !measure())
        return;
    if (m_measuredSize >= m_sizeLimit)
        rotate();
}

bool RotatingFileOutput::measure()
{
    m_lastMeasured = m_clock();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(toFsPath(m_path), error);
    // A missing file, for example one deleted from outside, counts as size 0.
    if (error == std::errc::no_such_file_or_directory) {
        m_measuredSize = 0;
        return true;
    }
    if (error) {
        absorb(QStringLiteral("cannot measure: ") + QString::fromStdString(error.message()));
        return false;
    }
    m_measuredSize = qint64(size);
    return true;
}

void RotatingFileOutput::rotate()
{
    std::error_code error;
    // Renames from the oldest number down, so ".4" becomes ".5" before ".3" becomes ".4" and no
    // file lands on one not yet moved. The loop stops at the first error.
    for (int number = oldFileCount - 1; number >= 1 && !error; --number) {
        const std::filesystem::path older = toFsPath(numbered(m_path, number));
        if (std::filesystem::exists(older, error))
            std::filesystem::rename(older, toFsPath(numbered(m_path, number + 1)), error);
    }
    if (!error) {
        std::filesystem::rename(toFsPath(m_path), toFsPath(numbered(m_path, 1)), error);
        // A missing current file is not an error, since there is nothing to move to ".1".
        if (error == std::errc::no_such_file_or_directory)
            error.clear();
    }
    if (error) {
        absorb(QStringLiteral("cannot rotate: ") + QString::fromStdString(error.message()));
        // Try again after the next measuring rather than after every record.
        m_measuredSize = 0;
        m_lastMeasured = m_clock();
        return;
    }
    // Closing makes the next append open `m_path` again, which now names a new file.
    close();
    if (append(rotatedRecord()))
        m_idleTimer.start();
    // Sets the measured size to the new file's size and restarts the measuring interval.
    measure();
}

void RotatingFileOutput::close()
{
    m_idleTimer.stop();
    if (m_file.isOpen())
        m_file.close();
}

void RotatingFileOutput::absorb(const QString &failure)
{
    // Every failure closes the file, so the next record opens it again.
    close();
    if (std::exchange(m_failing, true))
        return;
    // Straight to stderr: logging it would route it back into this output.
    const QByteArray line = QStringLiteral("Log file %1 %2\n").arg(m_path, failure).toLocal8Bit();
    std::fputs(line.constData(), stderr);
}
