#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class UpdateRequest;

// Downloads a file of known size, resuming with a Range request when the connection breaks off.
// A server that answers a Range request with the whole file (200 instead of 206) or with another
// range starts the file over. It hashes the bytes as they arrive, so the file is never read back.
// Gives up after a few attempts in a row that bring the download no further, and as soon as the
// server sends more than the expected size. An answer that stays silent for the network manager's
// transfer timeout breaks off like a cut connection.
class ResumableDownload final : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxStalledAttempts = 3;

    ResumableDownload(QNetworkAccessManager *network,
                      const QUrl &address,
                      const QString &filePath,
                      qint64 size,
                      QObject *parent = nullptr);
    ~ResumableDownload() override;

    // Starts afresh, replacing any file at the path.
    void start();

    qint64 receivedBytes() const { return m_received; }
    qint64 totalBytes() const { return m_size; }
    bool isFinished() const { return m_finished; }
    // Once finished: the reason it failed, or none when the file holds all the bytes.
    const std::optional<QString> &error() const { return m_error; }
    // Once finished without error: the SHA-256 of the file, lower-case hexadecimal.
    const QString &sha256() const { return m_sha256; }

signals:
    void progress(qint64 receivedBytes, qint64 totalBytes);
    void finished();

private:
    void request();
    void onReadyRead();
    void onReplyFinished();
    // Checks the status of a new response; false when it is not to be read (failed or restarted).
    bool acceptResponse();
    void startOver();
    void dropReply();
    void complete();
    void fail(const QString &error);

    QPointer<QNetworkAccessManager> m_network;
    QUrl m_address;
    qint64 m_size;
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QPointer<UpdateRequest> m_request;
    bool m_responseAccepted = false;
    qint64 m_received = 0;
    qint64 m_furthest = 0;
    int m_stalledAttempts = 0;
    bool m_finished = false;
    std::optional<QString> m_error;
    QString m_sha256;
};
