/*
 * Formats the failure log and writes it. text() builds the content from the time, the error and
 * the report, and write() replaces the file through QSaveFile, so the previous log stays whole
 * until the new one is committed.
 */
#include "data/updates/update_failure_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString UpdateFailureLog::text(const QDateTime &failedAt,
                               const UpdateError &error,
                               const QString &report)
{
    // UTC with milliseconds, so logs from different time zones read alike.
    QString text = QStringLiteral("Failed: ") + failedAt.toUTC().toString(Qt::ISODateWithMs)
                   + u'\n';
    text += QStringLiteral("Error: ") + error.toString() + u'\n';
    if (error.isPlatformError()) {
        text += QStringLiteral("Code: ") + error.code() + u'\n';
        // A platform error without details reads "Details: null".
        text += QStringLiteral("Details: ") + error.details().value_or(QStringLiteral("null"))
                + u'\n';
    }
    text += u'\n';
    text += report;
    // The file always ends with a line feed; an empty report leaves just the blank line.
    if (!report.endsWith(u'\n'))
        text += u'\n';
    return text;
}

void UpdateFailureLog::write(const QString &path, const QString &text)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw UpdateError(QStringLiteral("The updater folder could not be created."));
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, and no commit happens then.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UpdateError(file.errorString());
}
