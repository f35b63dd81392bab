/*
 * Builds test inputs for the updater tests: Ed25519 key pairs and signed envelopes through
 * libsodium, release payload JSON, SHA-256 hex strings, tar and gzip data built in memory through
 * libarchive, and plain file reads and writes. An envelope is a compact JSON object holding the
 * key id, the base64 payload, and a base64 detached signature over exactly those payload bytes.
 * The archive builders allocate a fixed buffer up front and truncate it to the byte count
 * libarchive reports as used.
 */
#include "release_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <stdexcept>
#include <sys/stat.h>

SigningKey SigningKey::generate(const QString &id)
{
    // sodium_init returns a negative value only on failure; a repeat call after a successful one
    // is harmless, so every generate may call it.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    // The buffers are sized to libsodium's key lengths before crypto_sign_keypair fills them in
    // place.
    SigningKey key{id,
                   QByteArray(crypto_sign_PUBLICKEYBYTES, 0),
                   QByteArray(crypto_sign_SECRETKEYBYTES, 0)};
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(key.publicKey.data()),
                        reinterpret_cast<unsigned char *>(key.secretKey.data()));
    return key;
}

QByteArray SigningKey::sign(const QByteArray &payload) const
{
    QByteArray signature(crypto_sign_BYTES, 0);
    // A detached signature always has crypto_sign_BYTES bytes, so no output length is requested.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()),
                         nullptr,
                         reinterpret_cast<const unsigned char *>(payload.constData()),
                         static_cast<unsigned long long>(payload.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// Base64 carries the exact payload bytes, so a reader that decodes them verifies the signature
// over the same bytes that were signed.
QByteArray SigningKey::envelope(const QByteArray &payload) const
{
    const QJsonObject envelope{
        {QStringLiteral("keyId"), id},
        {QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
        {QStringLiteral("signature"), QString::fromLatin1(sign(payload).toBase64())},
    };
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QByteArray SigningKey::envelope(const QJsonObject &payload) const
{
    // Compact encoding; the descriptor test's tampering relies on this form of the "mandatory"
    // pair.
    return envelope(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

// Package id, channel, platform and build number 42 are fixed; the archive's size and checksum
// come from the given bytes.
QJsonObject releasePayload(const QString &version,
                           const QString &archiveUrl,
                           const QByteArray &archive,
                           const QString &minimumSupportedVersion,
                           bool mandatory)
{
    return QJsonObject{
        {QStringLiteral("packageId"), QStringLiteral("com.kelvora.app")},
        {QStringLiteral("channel"), QStringLiteral("stable")},
        {QStringLiteral("platform"), QStringLiteral("linux-x86_64")},
        {QStringLiteral("version"), version},
        {QStringLiteral("buildNumber"), 42},
        {QStringLiteral("minimumSupportedVersion"), minimumSupportedVersion},
        {QStringLiteral("mandatory"), mandatory},
        {QStringLiteral("archive"),
         QJsonObject{
             {QStringLiteral("url"), archiveUrl},
             {QStringLiteral("size"), archive.size()},
             {QStringLiteral("sha256"), sha256Hex(archive)},
         }},
    };
}

QString sha256Hex(const QByteArray &bytes)
{
    // QByteArray::toHex gives lowercase, so the result is 64 lowercase hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray buildTar(const QList<TarEntry> &entries, bool gzip)
{
    // 64 KiB plus each entry's data and 4096 bytes for its header and padding; for example, two
    // 1000-byte files give 65536 + 2 × 5096 = 75728 bytes.
    qsizetype capacity = qsizetype(64) * 1024;
    for (const TarEntry &entry : entries)
        capacity += entry.data.size() + 4096;
    QByteArray buffer(capacity, 0);
    size_t used = 0;

    archive *writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    if (gzip)
        archive_write_add_filter_gzip(writer);
    // Without this, libarchive pads output to whole blocks; with it, the output ends at the last
    // byte written.
    archive_write_set_bytes_in_last_block(writer, 1);
    // libarchive updates used as it writes into the buffer, and the buffer is truncated to that
    // count at the end.
    if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error("the test archive could not be opened");
    for (const TarEntry &entry : entries) {
        archive_entry *header = archive_entry_new();
        // The path goes in unchanged, so entries such as "../x" can be built.
        archive_entry_set_pathname(header, entry.path.constData());
        archive_entry_set_perm(header, entry.mode);
        switch (entry.type) {
        case TarEntry::Type::file:
            archive_entry_set_filetype(header, AE_IFREG);
            archive_entry_set_size(header, entry.data.size());
            break;
        case TarEntry::Type::folder:
            archive_entry_set_filetype(header, AE_IFDIR);
            break;
        case TarEntry::Type::symlink:
            archive_entry_set_filetype(header, AE_IFLNK);
            archive_entry_set_symlink(header, entry.linkTarget.constData());
            break;
        // A hard link is typed as a regular file carrying a link target and no size.
        case TarEntry::Type::hardlink:
            archive_entry_set_filetype(header, AE_IFREG);
            archive_entry_set_hardlink(header, entry.linkTarget.constData());
            break;
        case TarEntry::Type::fifo:
            archive_entry_set_filetype(header, AE_IFIFO);
            break;
        }
        if (archive_write_header(writer, header) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer));
        // Folders, links and FIFOs normally carry no data, so no data call is made for them.
        if (!entry.data.isEmpty())
            archive_write_data(writer, entry.data.constData(), entry.data.size());
        archive_entry_free(header);
    }
    // Closing flushes the last bytes, including the gzip trailer, before used is read for
    // truncation.
    archive_write_close(writer);
    archive_write_free(writer);
    buffer.truncate(static_cast<qsizetype>(used));
    return buffer;
}

QByteArray gzip(const QByteArray &bytes)
{
    QByteArray buffer(bytes.size() + qsizetype(64) * 1024, 0);
    size_t used = 0;
    archive *writer = archive_write_new();
    // The raw format writes only the entry's data, so the result is one bare gzip stream; the
    // header is still needed before data can be written.
    archive_write_set_format_raw(writer);
    archive_write_add_filter_gzip(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error("the test stream could not be opened");
    archive_entry *header = archive_entry_new();
    archive_entry_set_pathname(header, "data");
    archive_entry_set_filetype(header, AE_IFREG);
    archive_entry_set_size(header, bytes.size());
    // A short write counts as a failure, just like a rejected header.
    if (archive_write_header(writer, header) != ARCHIVE_OK
        || archive_write_data(writer, bytes.constData(), bytes.size()) != bytes.size()) {
        throw std::runtime_error(archive_error_string(writer));
    }
    archive_entry_free(header);
    archive_write_close(writer);
    archive_write_free(writer);
    buffer.truncate(static_cast<qsizetype>(used));
    return buffer;
}

void writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    // Missing parent folders are created first; Truncate then replaces any earlier content.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("a test file could not be written");
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file returns an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
