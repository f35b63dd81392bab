#include "data/updates/archive_extractor.h"

#include "data/updates/decompressed_stream.h"
#include "data/updates/elided_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Work done in one turn of the event loop before yielding.
constexpr qint64 stepMilliseconds = 4;

// A tar archive ends in two empty blocks of 512 bytes.
constexpr la_int64_t endMarkBytes = 2 * 512;

struct Rejected
{
    QString reason;
};

[[noreturn]] void rejectArchive(const QString &reason)
{
    throw Rejected{reason};
}

QString shown(const QByteArray &path)
{
    return elidedInTheMiddle(QString::fromUtf8(path));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Refuses the archive when a read did not succeed. ARCHIVE_RETRY ranks above ARCHIVE_WARN but is
// no success: the header just read is damaged.
void checkRead(archive *reader, int status)
{
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        rejectArchive(QStringLiteral("The update archive could not be read: %1")
                          .arg(QString::fromLocal8Bit(archive_error_string(reader))));
    }
}

// The path's components without "." and empty ones; refuses absolute paths and "..".
QByteArrayList relativeComponents(const QByteArray &path)
{
    if (path.startsWith('/'))
        rejectArchive(
            QStringLiteral("The update archive contains an absolute path: %1").arg(shown(path)));
    QByteArrayList components;
    for (const QByteArray &component : path.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..")
            rejectArchive(QStringLiteral("The update archive contains a path with \"..\": %1")
                              .arg(shown(path)));
        components.append(component);
    }
    return components;
}

// lstat(2), but a missing path gives false instead of an error.
bool inspect(const QByteArray &path, struct stat &status)
{
    if (::lstat(path.constData(), &status) == 0)
        return true;
    if (errno != ENOENT)
        rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                          .arg(shown(path), systemError()));
    return false;
}

// Walks the folders above the last component from the root, creating missing ones; a link or a
// file on the way is refused, so nothing is ever written through a link.
QByteArray preparePath(const QByteArray &root, const QByteArrayList &components, bool create)
{
    if (components.isEmpty())
        rejectArchive(QStringLiteral("The update archive contains an entry without a name."));
    QByteArray path = root;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        path += '/' + components[i];
        struct stat status;
        if (!inspect(path, status)) {
            if (!create)
                rejectArchive(QStringLiteral("The update archive links to a missing file: %1")
                                  .arg(shown(path)));
            if (::mkdir(path.constData(), 0755) != 0)
                rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                                  .arg(shown(path), systemError()));
        } else if (S_ISLNK(status.st_mode)) {
            rejectArchive(
                QStringLiteral("The update archive writes through a link: %1").arg(shown(path)));
        } else if (!S_ISDIR(status.st_mode)) {
            rejectArchive(
                QStringLiteral("The update archive uses a file as a folder: %1").arg(shown(path)));
        }
    }
    return path + '/' + components.last();
}

// Makes room for a new file or link at the path: an earlier file of the same name goes, a
// folder or link stays and refuses the entry.
void clearPath(const QByteArray &path)
{
    struct stat status;
    if (!inspect(path, status))
        return;
    if (!S_ISREG(status.st_mode))
        rejectArchive(
            QStringLiteral("The update archive replaces a folder or link: %1").arg(shown(path)));
    if (::unlink(path.constData()) != 0)
        rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                          .arg(shown(path), systemError()));
}

// A relative link target that, read from the link's folder, stays inside the root.
void checkLinkTarget(const QByteArrayList &linkComponents, const QByteArray &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        rejectArchive(QStringLiteral("The update archive contains a link outside its folder: %1")
                          .arg(shown(target)));
    qsizetype depth = linkComponents.size() - 1;
    for (const QByteArray &component : target.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        depth += component == ".." ? -1 : 1;
        if (depth < 0)
            rejectArchive(
                QStringLiteral("The update archive contains a link outside its folder: %1")
                    .arg(shown(target)));
    }
}

} // namespace

ArchiveExtractor::ArchiveExtractor(const QString &archivePath,
                                   const QString &destination,
                                   QObject *parent)
    : QObject(parent)
    , m_archivePath(archivePath)
    , m_destination(destination)
{}

ArchiveExtractor::~ArchiveExtractor()
{
    closeFile();
    if (m_archive)
        archive_read_free(m_archive);
}

void ArchiveExtractor::start()
{
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, this, &ArchiveExtractor::runStep);
}

void ArchiveExtractor::runStep()
{
    if (m_finished)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        if (!m_archive)
            open();
        while (!m_finished && elapsed.elapsed() < stepMilliseconds) {
            if (m_fd >= 0)
                writeData();
            else
                nextEntry();
        }
    } catch (const Rejected &rejected) {
        finish(rejected.reason);
        return;
    }
    if (!m_finished)
        QTimer::singleShot(0, this, &ArchiveExtractor::runStep);
}

void ArchiveExtractor::open()
{
    if (!QDir().mkpath(m_destination))
        rejectArchive(
            QStringLiteral("The update folder could not be created: %1").arg(m_destination));
    m_root = QFile::encodeName(QFileInfo(m_destination).canonicalFilePath());
    if (m_root.isEmpty())
        rejectArchive(
            QStringLiteral("The update folder could not be found: %1").arg(m_destination));

    // The tar reader reads the decompressed bytes through the stream, which keeps the last of
    // them at hand for the check of the end.
    m_stream = std::make_unique<DecompressedStream>();
    if (const auto reason = m_stream->open(m_archivePath))
        rejectArchive(QStringLiteral("The update archive could not be opened: %1").arg(*reason));
    m_archive = archive_read_new();
    if (!m_archive)
        rejectArchive(QStringLiteral("The update archive could not be opened."));
    archive_read_support_format_tar(m_archive);
    if (archive_read_open(m_archive, m_stream.get(), nullptr, &DecompressedStream::read, nullptr)
        != ARCHIVE_OK) {
        rejectArchive(QStringLiteral("The update archive could not be opened: %1")
                          .arg(QString::fromLocal8Bit(archive_error_string(m_archive))));
    }
}

void ArchiveExtractor::nextEntry()
{
    // The rest of the previous entry goes first, so that the next read consumes only a header or
    // the end.
    if (m_entries > 0)
        checkRead(m_archive, archive_read_data_skip(m_archive));
    const la_int64_t before = archive_filter_bytes(m_archive, 0);
    archive_entry *entry = nullptr;
    const int status = archive_read_next_header(m_archive, &entry);
    if (status == ARCHIVE_EOF) {
        // The reader also takes an archive that stops where an entry ends, as a download cut
        // off there does, or right after a header that carries no entry (a pax global header);
        // only the two empty blocks of the end, read last, mark a whole archive.
        const la_int64_t end = archive_filter_bytes(m_archive, 0);
        if (end - before < endMarkBytes || !m_stream->zeroBefore(end, endMarkBytes))
            rejectArchive(QStringLiteral("The update archive is cut off: its end is missing."));
        checkLinks();
        finish(std::nullopt);
        return;
    }
    checkRead(m_archive, status);
    if (++m_entries > maxEntries)
        rejectArchive(QStringLiteral("The update archive has too many entries."));

    const char *name = archive_entry_pathname(entry);
    const QByteArray entryPath = name ? QByteArray(name) : QByteArray();
    const QByteArrayList components = relativeComponents(entryPath);
    if (components.isEmpty())
        return;
    const QByteArray target = preparePath(m_root, components, true);
    const mode_t permissions = archive_entry_perm(entry) & 0755;

    if (const char *hardlink = archive_entry_hardlink(entry)) {
        const QByteArray source = preparePath(m_root, relativeComponents(hardlink), false);
        struct stat status;
        if (!inspect(source, status))
            rejectArchive(QStringLiteral("The update archive links to a missing file: %1")
                              .arg(shown(hardlink)));
        if (!S_ISREG(status.st_mode))
            rejectArchive(
                QStringLiteral("The update archive contains a hard link to a folder or link: %1")
                    .arg(shown(entryPath)));
        clearPath(target);
        if (::link(source.constData(), target.constData()) != 0)
            rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                              .arg(shown(target), systemError()));
        return;
    }

    switch (archive_entry_filetype(entry)) {
    case AE_IFDIR: {
        struct stat status;
        if (inspect(target, status)) {
            if (!S_ISDIR(status.st_mode))
                rejectArchive(QStringLiteral("The update archive uses a file as a folder: %1")
                                  .arg(shown(target)));
        } else if (::mkdir(target.constData(), permissions | 0700) != 0) {
            rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                              .arg(shown(target), systemError()));
        }
        return;
    }
    case AE_IFREG: {
        m_entrySize = archive_entry_size(entry);
        if (m_entrySize < 0 || m_entrySize > maxExtractedBytes - m_declaredBytes)
            rejectArchive(
                QStringLiteral("The update archive unpacks to more than the updater accepts."));
        m_declaredBytes += m_entrySize;
        clearPath(target);
        m_fd = ::open(target.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      permissions | 0600);
        if (m_fd < 0)
            rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                              .arg(shown(target), systemError()));
        return;
    }
    case AE_IFLNK: {
        const char *linkTarget = archive_entry_symlink(entry);
        const QByteArray linkText = linkTarget ? QByteArray(linkTarget) : QByteArray();
        checkLinkTarget(components, linkText);
        clearPath(target);
        if (::symlink(linkText.constData(), target.constData()) != 0)
            rejectArchive(QStringLiteral("The update could not be unpacked: %1: %2")
                              .arg(shown(target), systemError()));
        m_links.append(target);
        return;
    }
    default:
        rejectArchive(
            QStringLiteral("The update archive contains an entry that is neither a file, a "
                           "folder nor a link: %1")
                .arg(shown(entryPath)));
    }
}

void ArchiveExtractor::writeData()
{
    const void *buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(m_archive, &buffer, &size, &offset);
    if (status == ARCHIVE_EOF) {
        // A sparse file may end in a hole that no block covers.
        if (::ftruncate(m_fd, m_entrySize) != 0)
            rejectArchive(
                QStringLiteral("The update could not be unpacked: %1").arg(systemError()));
        closeFile();
        return;
    }
    checkRead(m_archive, status);
    if (offset < 0 || static_cast<qint64>(size) > m_entrySize - offset)
        rejectArchive(QStringLiteral("The update archive is damaged."));
    const auto *bytes = static_cast<const char *>(buffer);
    while (size > 0) {
        const ssize_t written = ::pwrite(m_fd, bytes, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            rejectArchive(
                QStringLiteral("The update could not be unpacked: %1").arg(systemError()));
        }
        bytes += written;
        offset += written;
        size -= static_cast<size_t>(written);
    }
}

void ArchiveExtractor::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void ArchiveExtractor::checkLinks() const
{
    // Each link was checked on its own; followed together, through each other, they must still
    // end inside the folder. Any failure to follow one refuses the archive: a loop, for one,
    // resolves to nothing that could be checked.
    for (const QByteArray &link : m_links) {
        const QString name = shown(link.mid(m_root.size() + 1));
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(link.constData(), nullptr), &std::free);
        if (!resolved) {
            if (errno == ENOENT || errno == ENOTDIR)
                rejectArchive(
                    QStringLiteral("The update archive links to a missing file: %1").arg(name));
            rejectArchive(
                QStringLiteral("The update archive contains a link that cannot be followed: %1: %2")
                    .arg(name, systemError()));
        }
        const QByteArray target(resolved.get());
        if (target != m_root && !target.startsWith(m_root + '/')) {
            rejectArchive(
                QStringLiteral("The update archive contains a link outside its folder: %1")
                    .arg(name));
        }
    }
}

void ArchiveExtractor::finish(std::optional<QString> error)
{
    closeFile();
    if (m_archive) {
        archive_read_free(m_archive);
        m_archive = nullptr;
    }
    m_stream.reset();
    m_error = std::move(error);
    m_finished = true;
    emit finished();
}
