/*
 * Downloads a file of known size into a local file, hashing each chunk as it is written and, after
 * a reply ends short, asking again from the byte count already held. start opens and truncates the
 * file, then request issues an UpdateRequest. onReadyRead checks each new response once through
 * acceptResponse before appending its body. onReplyFinished then completes, gives up after too
 * many attempts without progress, or requests again. The download ends through complete or fail,
 * which both set m_finished and emit finished; m_finished and m_request make the slots ignore
 * signals that arrive after that.
 */
#include "data/updates/resumable_download.h"

#include "core/logging/logger.h"
#include "data/updates/update_address.h"
#include "data/updates/update_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

const Logger &resumableDownloadLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

// Parsed Content-Range of a 206 answer; the last-byte position is matched but not kept.
struct ContentRange
{
    // Position of the first byte the body carries; stays -1 only before parsing fills it.
    qint64 first = -1;
    // -1 when the server gives no total ("*").
    qint64 total = -1;
};

std::optional<ContentRange> parseContentRange(const QByteArray &header)
{
    // Static, so the expression is built once; anchored, so the whole header must match, with
    // blanks allowed only around it.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*")));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    bool ok = false;
    range.first = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (match.captured(3) != QStringLiteral("*")) {
        range.total = match.captured(3).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return range;
}

QString notDownloaded(const QString &reason)
{
    return QStringLiteral("The update could not be downloaded: %1").arg(reason);
}

// The size of the whole file as an answer of this status gives it, or -1 when it does not say.
qint64 announcedSize(const QNetworkReply &reply, int status)
{
    // A 200 carries the whole file, so Content-Length is its size; without that header the size is
    // unknown (-1).
    if (status == 200) {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : -1;
    }
    // A 206 carries only a part, so only the total after the slash of Content-Range names the
    // whole size.
    if (status == 206) {
        const auto range = parseContentRange(reply.rawHeader("Content-Range"));
        return range ? range->total : -1;
    }
    return -1;
}

} // namespace

// size is the exact byte count the file must reach; the file is only named here, and start opens
// it.
ResumableDownload::ResumableDownload(QNetworkAccessManager *network,
                                     const QUrl &address,
                                     const QString &filePath,
                                     qint64 size,
                                     QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_address(address)
    , m_size(size)
    , m_file(filePath)
{}

ResumableDownload::~ResumableDownload()
{
    dropReply();
}

void ResumableDownload::start()
{
    // Truncating keeps a leftover file from adding bytes; when opening fails the download ends
    // before any request is made.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("The update could not be saved: %1").arg(m_file.errorString()));
        return;
    }
    request();
}

void ResumableDownload::request()
{
    // m_network is a QPointer, so a network manager deleted meanwhile ends the download instead of
    // being used.
    if (!m_network) {
        fail(QStringLiteral("The download was stopped."));
        return;
    }
    QNetworkRequest request(m_address);
    // Ranges count the bytes as sent, so the body must not be decompressed on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    // Example: with 4096 bytes held the header is "bytes=4096-", asking for everything from that
    // offset to the end.
    if (m_received > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_received) + '-');
    // Each new response must pass acceptResponse before its body is read.
    m_responseAccepted = false;
    m_request = new UpdateRequest(*m_network, request);
    connect(m_request, &UpdateRequest::readyRead, this, &ResumableDownload::onReadyRead);
    connect(m_request, &UpdateRequest::finished, this, &ResumableDownload::onReplyFinished);
}

bool ResumableDownload::acceptResponse()
{
    const QNetworkReply *reply = m_request->reply();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP status the body is read as it comes, with no check.
    if (!status.isValid())
        return true;
    const int code = status.toInt();
    // A server that cannot resume inside the file (416), or that says the whole file is shorter,
    // has all of it: more attempts would bring no more bytes.
    const qint64 announced = announcedSize(*reply, code);
    // Example: with m_size 1000, a 200 with Content-Length 900 fails here; a 206 with total "*"
    // gives -1 and is not judged by size.
    if ((code == 416 && m_received > 0) || (announced >= 0 && announced < m_size)) {
        fail(QStringLiteral("The update archive is shorter than its release says."));
        return false;
    }
    if (code == 200) {
        // A 200 to a Range request carries the file from byte 0, so the count, the hash and the
        // file are reset before this body is read.
        if (m_received > 0) {
            resumableDownloadLog().info(
                QStringLiteral("The update server ignored the resume request; the "
                               "download starts over"));
            m_received = 0;
            m_hash.reset();
            if (!m_file.resize(0) || !m_file.seek(0)) {
                fail(QStringLiteral("The update could not be saved: %1").arg(m_file.errorString()));
                return false;
            }
        }
        return true;
    }
    if (code == 206) {
        const auto range = parseContentRange(reply->rawHeader("Content-Range"));
        // Accepted only when the part starts exactly at the byte count held and any stated total
        // equals m_size; e.g. with 4096 held and m_size 10000, "bytes 4096-9999/10000" passes and
        // "bytes 0-9999/10000" starts over.
        if (range && range->first == m_received && (range->total < 0 || range->total == m_size))
            return true;
        resumableDownloadLog().info(
            QStringLiteral("The update server resumed at another position; the download "
                           "starts over"));
        // startOver drops this reply and may issue a new request, so false tells onReadyRead not
        // to read from it.
        startOver();
        return false;
    }
    // Any other status, such as 404 or a 416 to a request from byte 0, ends the download.
    fail(QStringLiteral("The update server answered %1 for the update archive.").arg(code));
    return false;
}

void ResumableDownload::onReadyRead()
{
    // Signals that arrive after the end, or after the reply was dropped, are ignored.
    if (!m_request || m_finished)
        return;
    if (!m_responseAccepted) {
        if (!acceptResponse())
            return;
        m_responseAccepted = true;
    }
    const QByteArray data = m_request->reply()->readAll();
    if (data.isEmpty())
        return;
    // Checked before writing, so no byte past m_size reaches the file; e.g. with 990 of 1000 held,
    // a 20-byte chunk fails.
    if (data.size() > m_size - m_received) {
        fail(QStringLiteral("The update archive is larger than its release says."));
        return;
    }
    if (m_file.write(data) != data.size()) {
        fail(QStringLiteral("The update could not be saved: %1").arg(m_file.errorString()));
        return;
    }
    // The hash and the count advance only after a full write, so they keep matching what the file
    // holds.
    m_hash.addData(data);
    m_received += data.size();
    emit progress(m_received, m_size);
}

void ResumableDownload::onReplyFinished()
{
    if (!m_request || m_finished)
        return;
    const UpdateRequest *current = m_request;
    // A refused redirect ends the download at once and is not retried.
    if (const auto &redirect = current->redirectFailure()) {
        fail(notDownloaded(*redirect));
        return;
    }
    const QNetworkReply *reply = current->reply();
    // Status and error text are read before the reply can be dropped below.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QString reason = redactAddresses(reply->errorString());
    // Reads any bytes still buffered, and checks the response if no readyRead arrived before the
    // end.
    onReadyRead();
    // Reading may have failed the download or started it over with a new request.
    if (m_finished || m_request != current)
        return;
    dropReply();

    // The count can only equal m_size here, since onReadyRead never lets it pass m_size.
    if (m_received == m_size) {
        complete();
        return;
    }
    // m_furthest is the most bytes any attempt reached. An attempt ending above it resets the
    // stalled count, and one ending at or below it adds one, so with maxStalledAttempts 3, three
    // such attempts in a row fail.
    if (m_received > m_furthest) {
        m_furthest = m_received;
        m_stalledAttempts = 0;
    } else if (++m_stalledAttempts >= maxStalledAttempts) {
        // When the server answered, the message speaks of the breaks; otherwise it gives the
        // reply's error text, passed through redactAddresses.
        fail(answered ? QStringLiteral("The update download keeps breaking off.")
                      : notDownloaded(reason));
        return;
    }
    resumableDownloadLog().info(
        QStringLiteral("The update download broke off after %1 of %2 bytes; resuming")
            .arg(m_received)
            .arg(m_size));
    request();
}

// Throws away everything received and asks again from byte 0; each restart counts as a stalled
// attempt, so a server that keeps resuming at a wrong position ends the download.
void ResumableDownload::startOver()
{
    dropReply();
    m_received = 0;
    m_hash.reset();
    if (!m_file.resize(0) || !m_file.seek(0)) {
        fail(QStringLiteral("The update could not be saved: %1").arg(m_file.errorString()));
        return;
    }
    if (++m_stalledAttempts >= maxStalledAttempts) {
        fail(QStringLiteral("The update server does not resume downloads correctly."));
        return;
    }
    request();
}

// m_request is cleared and the signals disconnected before abort, so anything the abort emits
// never reaches onReadyRead or onReplyFinished; deleteLater is used because this can run inside
// one of the request's own signals.
void ResumableDownload::dropReply()
{
    if (!m_request)
        return;
    UpdateRequest *request = m_request;
    m_request = nullptr;
    request->disconnect(this);
    request->abort();
    request->deleteLater();
}

void ResumableDownload::complete()
{
    if (!m_file.flush()) {
        fail(QStringLiteral("The update could not be saved: %1").arg(m_file.errorString()));
        return;
    }
    m_file.close();
    // Lower-case hex of the SHA-256 over the bytes written since the last reset.
    m_sha256 = QString::fromLatin1(m_hash.result().toHex());
    m_finished = true;
    emit finished();
}

// Closes the file but leaves any partial bytes on disk; error() then holds the reason.
void ResumableDownload::fail(const QString &error)
{
    dropReply();
    m_file.close();
    m_error = error;
    m_finished = true;
    emit finished();
}
