/*
 * Writes and reads the engine's JSON export files, each wrapping a payload with a format string
 * and a version number. Writing goes through QSaveFile, so the target is replaced only when commit
 * succeeds. Reading checks the file's size, its JSON syntax, its format and its version before
 * handing the payload to the caller's reader, and every error it raises or catches is rethrown
 * with the file name in front.
 */
#include "modules/document_file.h"

#include "modules/json_fields.h"
#include "runtime/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quor::engine {

namespace {

// Far above any real document; keeps a wrongly chosen file from being read into memory.
constexpr qint64 maxFileSize = qint64{10} * 1024 * 1024;

} // namespace

void writeDocumentFile(const std::string &path,
                       const DocumentFileKind &kind,
                       const QJsonValue &payload)
{
    const QJsonObject document{{QStringLiteral("format"), kind.format},
                               {QStringLiteral("version"), kind.version},
                               {kind.payloadKey, payload}};
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    QSaveFile file(QString::fromStdString(path));
    // A failed open, a short write or a failed commit all throw, and an uncommitted QSaveFile
    // leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OperationError("cannot write " + path + ": " + file.errorString().toStdString());
}

void readDocumentFileWith(
    const std::string &path,
    const DocumentFileKind &kind,
    const std::function<void(const QJsonValue &payload, const QString &place)> &read)
{
    const QString filePath = QString::fromStdString(path);
    const QString name = QFileInfo(filePath).fileName();
    const auto fail = [&name](const QString &problem) -> OperationError {
        return OperationError((name + QStringLiteral(": ") + problem).toStdString());
    };
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(QStringLiteral("cannot be opened (%1)").arg(file.errorString()));
    if (file.size() > maxFileSize)
        throw fail(QStringLiteral("is too large to be %1").arg(kind.withArticle));
    QJsonParseError parseError;
    // Reads at most one byte past the limit, so even a file that grows after the size check cannot
    // fill memory.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maxFileSize + 1), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw fail(QStringLiteral("is not %1 (%2 at offset %3)")
                       .arg(kind.withArticle, parseError.errorString())
                       .arg(parseError.offset));
    }
    // object() on a non-object document gives an empty object, and the isObject test below then
    // rejects it.
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(QStringLiteral("format"));
    if (!document.isObject() || format != kind.format) {
        throw fail(format.isString() ? QStringLiteral("is not %1 (its format is \"%2\")")
                                           .arg(kind.withArticle, format.toString())
                                     : QStringLiteral("is not %1").arg(kind.withArticle));
    }
    qint64 version = 0;
    // Reading the version inside the try puts the file name on a missing or non-integer version.
    // The payload is read only when its version is not newer than this engine's.
    try {
        version = JsonFields(root, QString()).integer(QStringLiteral("version"));
        if (version <= kind.version)
            read(root.value(kind.payloadKey), kind.payloadKey);
    } catch (const OperationError &error) {
        throw fail(QString::fromUtf8(error.what()));
    }
    // Thrown after the try, because inside it the catch would prefix the file name a second time.
    if (version > kind.version) {
        throw fail(QStringLiteral("was written by a newer version (%1 version %2)")
                       .arg(kind.noun)
                       .arg(version));
    }
}

} // namespace quor::engine
