#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

struct archive;
class DecompressedStream;

// Unpacks a tar archive (plain, gzip, xz or zstd) into a folder, a little at a time between turns
// of the event loop. The archive comes from the network, so it may not reach outside the folder:
// absolute paths, ".." components, entries written through a link, links whose target lies
// outside the folder or cannot be reached (missing, or a loop), and anything but files, folders
// and links are refused, as are archives that unpack to more than a set size. An archive that lacks
// its end mark was cut off and is refused too. After a failure the folder holds a partial tree,
// which the caller removes.
class ArchiveExtractor final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxExtractedBytes = qint64(8) << 30;
    static constexpr int maxEntries = 200000;

    // The destination folder is created when missing.
    ArchiveExtractor(const QString &archivePath,
                     const QString &destination,
                     QObject *parent = nullptr);
    ~ArchiveExtractor() override;

    void start();

    bool isFinished() const { return m_finished; }
    // Once finished: why it failed, or none.
    const std::optional<QString> &error() const { return m_error; }

signals:
    void finished();

private:
    void runStep();
    void open();
    void nextEntry();
    void writeData();
    void closeFile();
    void checkLinks() const;
    void finish(std::optional<QString> error);

    QString m_archivePath;
    QString m_destination;
    QByteArray m_root;
    std::unique_ptr<DecompressedStream> m_stream;
    archive *m_archive = nullptr;
    int m_fd = -1;
    qint64 m_entrySize = 0;
    qint64 m_declaredBytes = 0;
    int m_entries = 0;
    QByteArrayList m_links;
    bool m_started = false;
    bool m_finished = false;
    std::optional<QString> m_error;
};
