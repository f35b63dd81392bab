#include "data/updates/resumable_download.h"
#include "release_fixture.h"
#include "support/await.h"
#include "support/test_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

const QString archivePath = QStringLiteral("/archive.tar");

// Notes each request made through it: its Range header, and how many body bytes the replies to the
// requests before it brought, as those replies counted them.
class RequestLog final : public QNetworkAccessManager
{
public:
    struct Request
    {
        QByteArray range;
        qint64 receivedBefore = 0;
    };

    QList<Request> requests;

protected:
    QNetworkReply *
    createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override
    {
        requests.append({request.rawHeader("Range"), m_received});
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
        connect(reply,
                &QNetworkReply::downloadProgress,
                this,
                [this, before = m_received](qint64 received, qint64) {
                    m_received = before + received;
                });
        return reply;
    }

private:
    qint64 m_received = 0;
};

class ResumableDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_body.resize(qsizetype(300) * 1024);
        QRandomGenerator generator(7);
        for (char &byte : m_body)
            byte = static_cast<char>(generator.bounded(256));
        m_server.serve(archivePath, m_body);
    }

    // Runs a download of `size` bytes to its end.
    std::unique_ptr<ResumableDownload> download(qint64 size)
    {
        auto download = std::make_unique<ResumableDownload>(&m_network,
                                                            m_server.url(archivePath),
                                                            filePath(),
                                                            size);
        download->start();
        test::waitUntil([&] { return download->isFinished(); });
        return download;
    }

    QString filePath() const { return m_dir.path() + QStringLiteral("/update.archive"); }

    QByteArray m_body;
    TestHttpServer m_server;
    RequestLog m_network;
    QTemporaryDir m_dir;
};

TEST_F(ResumableDownloadTest, DownloadsTheWholeFileAndItsHash)
{
    const auto result = download(m_body.size());
    EXPECT_EQ(result->error(), std::nullopt);
    EXPECT_EQ(readFile(filePath()), m_body);
    EXPECT_EQ(result->sha256(), sha256Hex(m_body));
    EXPECT_EQ(m_server.rangeHeaders(archivePath), QList<QByteArray>{QByteArray()});
}

// Every answer breaks off, so the download resumes until it has the whole file. How the bytes
// split among the connections is not fixed: on a busy machine a connection can bring nothing.
TEST_F(ResumableDownloadTest, ResumesWithARangeAfterTheConnectionBreaksOff)
{
    const qint64 bytesPerAnswer = 100000;
    m_server.cutAfter(archivePath, bytesPerAnswer, std::numeric_limits<int>::max());
    const auto result = download(m_body.size());
    EXPECT_EQ(result->error(), std::nullopt);
    EXPECT_EQ(readFile(filePath()), m_body);
    EXPECT_EQ(result->sha256(), sha256Hex(m_body));
    // Each resumed request starts where the bytes received so far end.
    for (const RequestLog::Request &request : m_network.requests) {
        EXPECT_EQ(request.range,
                  request.receivedBefore > 0
                      ? "bytes=" + QByteArray::number(request.receivedBefore) + '-'
                      : QByteArray());
    }
    // It did resume: no answer brings more than bytesPerAnswer, so the last began past the start.
    ASSERT_FALSE(m_network.requests.isEmpty());
    EXPECT_GE(m_network.requests.last().receivedBefore, m_body.size() - bytesPerAnswer);
}

TEST_F(ResumableDownloadTest, StartsOverWhenTheServerIgnoresTheRange)
{
    m_server.setRangeMode(TestHttpServer::RangeMode::ignore);
    m_server.cutAfter(archivePath, 120000);
    const auto result = download(m_body.size());
    EXPECT_EQ(result->error(), std::nullopt);
    EXPECT_EQ(readFile(filePath()), m_body);
    EXPECT_EQ(result->sha256(), sha256Hex(m_body));
    EXPECT_EQ(m_server.rangeHeaders(archivePath),
              (QList<QByteArray>{QByteArray(), "bytes=120000-"}));
}

TEST_F(ResumableDownloadTest, GivesUpWhenAttemptsBringItNoFurther)
{
    m_server.setRangeMode(TestHttpServer::RangeMode::ignore);
    m_server.cutAfter(archivePath, 1000, 100);
    const auto result = download(m_body.size());
    EXPECT_EQ(result->error(), QStringLiteral("The update download keeps breaking off."));
    // The download's own requests: Qt sends one again by itself when its connection closes before
    // the answer is read, which the server then counts twice.
    EXPECT_EQ(m_network.requests.size(), 1 + ResumableDownload::maxStalledAttempts);
}

TEST_F(ResumableDownloadTest, FailsOnMoreBytesThanExpectedAndOnErrorAnswers)
{
    EXPECT_EQ(download(m_body.size() - 1)->error(),
              QStringLiteral("The update archive is larger than its release says."));

    m_server.serve(archivePath, "gone", 410);
    EXPECT_EQ(download(m_body.size())->error(),
              QStringLiteral("The update server answered 410 for the update archive."));
    EXPECT_LE(m_server.totalRequests(), 2);
}

// Redirects are followed hop by hop, to a file moved several times, but not round in a loop.
TEST_F(ResumableDownloadTest, FollowsRedirectsButNotInALoop)
{
    const QString moved = QStringLiteral("/moved.tar");
    m_server.serve(moved, m_body);
    const struct
    {
        const char *what;
        QList<QString> hops;
        std::optional<QString> error;
    } cases[] = {
        {"moved three times",
         {archivePath, QStringLiteral("/hop1"), QStringLiteral("/hop2"), moved},
         std::nullopt},
        {"a loop",
         {archivePath, QStringLiteral("/hop1"), archivePath},
         QStringLiteral("The update could not be downloaded: it was redirected too many times.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (qsizetype i = 0; i + 1 < c.hops.size(); ++i)
            m_server.redirect(c.hops[i], m_server.url(c.hops[i + 1]));
        const auto result = download(m_body.size());
        EXPECT_EQ(result->error(), c.error);
        if (!c.error) {
            EXPECT_EQ(readFile(filePath()), m_body);
        }
        for (const QString &path : c.hops)
            m_server.removeRedirect(path);
    }
}

// The address rule holds for where a redirect leads, not only for the address asked for. The
// unspecified address 0.0.0.0 reaches this machine but is no loopback address, so a redirect that
// slipped past the rule shows as a request to the test server.
TEST_F(ResumableDownloadTest, FollowsOnlyRedirectsToAddressesTheUpdaterMayUse)
{
    QUrl unspecified = m_server.url(QStringLiteral("/elsewhere.tar"));
    unspecified.setHost(QStringLiteral("0.0.0.0"));
    m_server.serve(QStringLiteral("/elsewhere.tar"), m_body);
    m_server.serve(QStringLiteral("/moved.tar"), m_body);
    const struct
    {
        const char *what;
        QUrl target;
        std::optional<QString> error;
    } cases[] = {
        {"another host over http",
         QUrl(QStringLiteral("http://updates.example.invalid/archive.tar")),
         QStringLiteral("The update could not be downloaded: it was redirected to "
                        "http://updates.example.invalid, an address the updater may not use.")},
        {"a non-loopback address over http",
         unspecified,
         QStringLiteral("The update could not be downloaded: it was redirected to "
                        "http://0.0.0.0:%1, an address the updater may not use.")
             .arg(unspecified.port())},
        {"this machine", m_server.url(QStringLiteral("/moved.tar")), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.redirect(archivePath, c.target);
        const auto result = download(m_body.size());
        EXPECT_EQ(result->error(), c.error);
        if (!c.error) {
            EXPECT_EQ(readFile(filePath()), m_body);
        }
    }
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/elsewhere.tar")), 0);
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/moved.tar")), 1);
}

} // namespace
