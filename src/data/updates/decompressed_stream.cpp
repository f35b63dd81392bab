/*
 * Wraps a second libarchive reader that decompresses the file (none, gzip, xz or zstd) as one raw
 * entry, and hands its bytes to the tar reader as a read callback. It keeps the two latest blocks
 * and a running count of bytes handed out. From these, zeroBefore() checks whether the bytes just
 * before a position in the decompressed stream are all zero. open() must succeed before read() is
 * used.
 */
#include "data/updates/decompressed_stream.h"

#include <QFile>

#include <algorithm>
#include <utility>

DecompressedStream::~DecompressedStream()
{
    if (m_source)
        archive_read_free(m_source);
}

std::optional<QString> DecompressedStream::open(const QString &path)
{
    m_source = archive_read_new();
    if (!m_source)
        return QStringLiteral("no reader could be made");
    // The raw format reads the whole decompressed stream as one entry.
    archive_read_support_format_raw(m_source);
    archive_read_support_filter_none(m_source);
    archive_read_support_filter_gzip(m_source);
    archive_read_support_filter_xz(m_source);
    archive_read_support_filter_zstd(m_source);
    const QByteArray name = QFile::encodeName(path);
    archive_entry *entry = nullptr;
    // The file is read in 64 KiB requests; the single raw entry must have a header, or there is
    // nothing to serve.
    if (archive_read_open_filename(m_source, name.constData(), size_t{64} * 1024) != ARCHIVE_OK
        || archive_read_next_header(m_source, &entry) != ARCHIVE_OK) {
        const char *reason = archive_error_string(m_source);
        // A failure can leave no error string; the fallback text then says the file holds nothing.
        return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("it holds nothing");
    }
    return std::nullopt;
}

// The static callback given to archive_read_open; stream is the DecompressedStream passed there as
// client data.
la_ssize_t DecompressedStream::read(archive *reader, void *stream, const void **block)
{
    return static_cast<DecompressedStream *>(stream)->next(reader, block);
}

la_ssize_t DecompressedStream::next(archive *reader, const void **block)
{
    // The reader may still use the block handed out last, until it asks for the next one.
    std::swap(m_previous, m_current);
    m_current.resize(blockBytes);
    // Fills the block unless the stream ends, so that two blocks cover what zeroBefore() needs.
    const la_ssize_t size = archive_read_data(m_source, m_current.data(), m_current.size());
    if (size < 0) {
        // The source's error is copied onto the tar reader so that its message explains the
        // failure.
        archive_set_error(reader, archive_errno(m_source), "%s", archive_error_string(m_source));
        m_current.clear();
        return ARCHIVE_FATAL;
    }
    m_current.resize(size);
    // m_end counts every byte handed out, so it is the stream position just past m_current.
    m_end += size;
    *block = m_current.constData();
    return size;
}

bool DecompressedStream::zeroBefore(qint64 position, qsizetype count) const
{
    // start is the position of the first kept byte. For example, with m_end 3000 and both blocks
    // 1000 bytes, start is 1000, and zeroBefore(2500, 1024) checks kept bytes 476 to 1499.
    const qint64 start = m_end - m_current.size() - m_previous.size();
    // Bytes already dropped, or not yet read, cannot be checked and count as not zero.
    if (position - count < start || position > m_end)
        return false;
    const auto isZero = [](char byte) {
        return byte == 0;
    };
    const QByteArray kept = m_previous + m_current;
    const qsizetype from = position - count - start;
    return std::all_of(kept.cbegin() + from, kept.cbegin() + from + count, isZero);
}
