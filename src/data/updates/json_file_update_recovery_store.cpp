/*
 * Keeps the recovery marker as a JSON file at one fixed path, behind the UpdateRecoveryStore
 * interface. Each store method does its file work at once on the calling thread and returns an
 * already finished QFuture, with any thrown error stored in that future. encode writes the twelve
 * fields by hand in a fixed order, and decode reads them back through small helpers that throw
 * RecoveryMarkerFormatError.
 */
#include "data/updates/json_file_update_recovery_store.h"

#include "data/updates/recovery_marker_format_error.h"
#include "data/updates/update_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPromise>
#include <QSaveFile>

#include <cmath>
#include <utility>

namespace {

// Runs work before returning, so the lambdas below may capture locals and this by reference.
template<class T, class Work>
QFuture<T> completedFuture(Work &&work)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    try {
        if constexpr (std::is_void_v<T>)
            work();
        else
            promise.addResult(work());
    } catch (...) {
        // An exception from work is kept in the future rather than escaping here; it is thrown
        // again when the caller waits on the future or takes its result.
        promise.setException(std::current_exception());
    }
    promise.finish();
    return future;
}

// A required field: absent, null, non-string and empty-string values all throw, with the key in
// the message.
QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        throw RecoveryMarkerFormatError(QStringLiteral("Recovery marker is missing %1.").arg(key));
    return value.toString();
}

// An optional field: absent and null both give none, an empty string is kept as an empty value,
// and any other type throws.
std::optional<QString> markerText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString()) {
        throw RecoveryMarkerFormatError(
            QStringLiteral("Recovery marker %1 must be a string or null.").arg(key));
    }
    return value.toString();
}

std::optional<qint64> markerInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    // JSON numbers arrive as doubles; beyond 2^53 they are no longer exact integers.
    constexpr double exactLimit = 9007199254740992.0;
    const double number = value.toDouble();
    // Non-numbers fail isDouble, fractions such as 3.5 fail the trunc test, and magnitudes above
    // the limit fail too; negative whole numbers pass.
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > exactLimit) {
        throw RecoveryMarkerFormatError(
            QStringLiteral("Recovery marker %1 must be an integer or null.").arg(key));
    }
    return static_cast<qint64>(number);
}

// Example: the string a"b becomes ["a\"b"] inside the array, and cutting the first and last byte
// leaves "a\"b", escaping included.
QByteArray jsonValueText(const QJsonValue &value)
{
    // QJsonDocument only writes arrays and objects; cut the value out of a one-item array.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

JsonFileUpdateRecoveryStore::JsonFileUpdateRecoveryStore(QString markerPath)
    : m_markerPath(std::move(markerPath))
{}

QByteArray JsonFileUpdateRecoveryStore::encode(const PendingInstall &marker)
{
    // A fixed array keeps the keys in this order in the file; createdAt is written in UTC with
    // milliseconds, and each absent optional is written as null.
    const std::pair<const char *, QJsonValue> fields[] = {
        {"createdAt", marker.createdAt.toUTC().toString(Qt::ISODateWithMs)},
        {"packageVersion", marker.packageVersion},
        {"platform", marker.platform},
        {"channel", marker.channel},
        {"appVersion", orNull(marker.appVersion)},
        {"updateVersion", orNull(marker.updateVersion)},
        {"updateBuildNumber",
         marker.updateBuildNumber ? QJsonValue(*marker.updateBuildNumber)
                                  : QJsonValue(QJsonValue::Null)},
        {"expectedPackageId", orNull(marker.expectedPackageId)},
        {"stagingPath", orNull(marker.stagingPath)},
        {"stageProvenanceSha256", orNull(marker.stageProvenanceSha256)},
        {"diagnosticsText", orNull(marker.diagnosticsText)},
        {"transactionId", orNull(marker.transactionId)},
    };
    QByteArray text = "{";
    for (const auto &[key, value] : fields) {
        // No comma before the first pair, since text then holds only the opening brace.
        if (text.size() > 1)
            text += ',';
        text += jsonValueText(QString::fromLatin1(key)) + ':' + jsonValueText(value);
    }
    text += "}\n";
    return text;
}

PendingInstall JsonFileUpdateRecoveryStore::decode(const QJsonObject &object)
{
    PendingInstall marker;
    const QString createdAt = requiredText(object, QStringLiteral("createdAt"));
    // An unparseable date throws rather than leaving an invalid QDateTime in the marker; the
    // parsed time is then moved to UTC, as encode writes it.
    marker.createdAt = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!marker.createdAt.isValid())
        throw RecoveryMarkerFormatError(QStringLiteral("Invalid date format: %1").arg(createdAt));
    marker.createdAt = marker.createdAt.toUTC();
    marker.packageVersion = requiredText(object, QStringLiteral("packageVersion"));
    marker.platform = requiredText(object, QStringLiteral("platform"));
    marker.channel = requiredText(object, QStringLiteral("channel"));
    marker.appVersion = markerText(object, QStringLiteral("appVersion"));
    marker.updateVersion = markerText(object, QStringLiteral("updateVersion"));
    marker.updateBuildNumber = markerInteger(object, QStringLiteral("updateBuildNumber"));
    marker.expectedPackageId = markerText(object, QStringLiteral("expectedPackageId"));
    marker.stagingPath = markerText(object, QStringLiteral("stagingPath"));
    marker.stageProvenanceSha256 = markerText(object, QStringLiteral("stageProvenanceSha256"));
    marker.diagnosticsText = markerText(object, QStringLiteral("diagnosticsText"));
    marker.transactionId = markerText(object, QStringLiteral("transactionId"));
    return marker;
}

QFuture<std::optional<PendingInstall>> JsonFileUpdateRecoveryStore::readPendingInstall(
    const QString &channel)
{
    // A missing file means no pending install, but a file that exists and cannot be opened throws.
    return completedFuture<std::optional<PendingInstall>>([&]() -> std::optional<PendingInstall> {
        QFile file(m_markerPath);
        if (!file.exists())
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) {
            throw UpdateError(
                QStringLiteral("The recovery marker could not be read: %1").arg(file.errorString()));
        }
        const QByteArray text = file.readAll();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        // Text that does not parse, or parses to something other than an object, reads as no
        // marker rather than as an error.
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        // Decoding comes before the channel check, so a marker with unreadable fields throws even
        // when it belongs to another channel.
        PendingInstall marker = decode(document.object());
        if (marker.channel != channel)
            return std::nullopt;
        return marker;
    });
}

QFuture<void> JsonFileUpdateRecoveryStore::writePendingInstall(const PendingInstall &marker)
{
    return completedFuture<void>([&] {
        const QString folder = QFileInfo(m_markerPath).absolutePath();
        if (!QDir().mkpath(folder)) {
            throw UpdateError(
                QStringLiteral("The updater folder could not be created: %1").arg(folder));
        }
        // QSaveFile writes a temporary file beside the marker, flushes it to disk and renames it
        // over the marker, so there is never a moment without a complete marker.
        QSaveFile file(m_markerPath);
        const QByteArray text = encode(marker);
        // A short write or a failed commit throws; an uncommitted QSaveFile discards its temporary
        // file when destroyed, leaving the old marker as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            throw UpdateError(QStringLiteral("The recovery marker could not be written: %1")
                                  .arg(file.errorString()));
        }
    });
}

QFuture<void> JsonFileUpdateRecoveryStore::clearPendingInstall()
{
    return completedFuture<void>([&] {
        QFile file(m_markerPath);
        // A marker that does not exist counts as cleared, so clearing twice is not an error.
        if (file.exists() && !file.remove()) {
            throw UpdateError(QStringLiteral("The recovery marker could not be deleted: %1")
                                  .arg(file.errorString()));
        }
    });
}
