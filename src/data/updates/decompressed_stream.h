#pragma once

#include <QByteArray>
#include <QString>

#include <archive.h>

#include <optional>

// The bytes of a file as they read once decompressed (gzip, xz, zstd or none), handed to a
// libarchive reader in blocks through read(). The last two blocks stay at hand, so that after
// reading, the bytes just before the reader's position can still be looked at.
class DecompressedStream final
{
public:
    static constexpr qsizetype blockBytes = qsizetype(64) * 1024;

    DecompressedStream() = default;
    ~DecompressedStream();
    DecompressedStream(const DecompressedStream &) = delete;
    DecompressedStream &operator=(const DecompressedStream &) = delete;

    // Opens the file; none, or the reason it cannot be read.
    std::optional<QString> open(const QString &path);

    // A read callback of libarchive, with this stream as its client data.
    static la_ssize_t read(archive *reader, void *stream, const void **block);

    // Whether the `count` bytes before `position` (counted from the start of the decompressed
    // bytes) are all zero. Only the last two blocks are kept: bytes before them count as not zero.
    bool zeroBefore(qint64 position, qsizetype count) const;

private:
    // Hands out the next block: its size, 0 at the end, or ARCHIVE_FATAL with the reason set on
    // the reader.
    la_ssize_t next(archive *reader, const void **block);

    archive *m_source = nullptr;
    QByteArray m_previous;
    QByteArray m_current;
    // Where m_current ends in the decompressed bytes.
    qint64 m_end = 0;
};
