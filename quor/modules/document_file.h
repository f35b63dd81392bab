#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quor::engine {

// A kind of file that the engine exports to a path the user chose and imports from one: a JSON
// object {"format": format, "version": version, payloadKey: payload}.
struct DocumentFileKind
{
    QString format;
    // The newest version this engine writes; files of a newer one are refused.
    qint64 version;
    QString payloadKey;
    // How messages name the kind: "an effect file", "effect file version 2".
    QString withArticle;
    QString noun;
};

// Writes atomically to exactly `path`; throws OperationError when the file cannot be written.
void writeDocumentFile(const std::string &path,
                       const DocumentFileKind &kind,
                       const QJsonValue &payload);

// Reads exactly `path`, checks its format and version and hands the payload to `read`, which
// throws OperationError for what is wrong in it. Every failure throws OperationError naming the
// file, for example "glow.kveffect: effect.name is missing".
void readDocumentFileWith(
    const std::string &path,
    const DocumentFileKind &kind,
    const std::function<void(const QJsonValue &payload, const QString &place)> &read);

template<class Read>
auto readDocumentFile(const std::string &path, const DocumentFileKind &kind, Read read)
{
    std::optional<decltype(read(QJsonValue(), QString()))> result;
    readDocumentFileWith(path, kind, [&](const QJsonValue &payload, const QString &place) {
        result = read(payload, place);
    });
    return std::move(*result);
}

} // namespace quor::engine
