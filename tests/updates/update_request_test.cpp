#include "data/updates/update_request.h"
#include "support/await.h"
#include "support/test_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Notes the most body bytes any of its replies held unread. A reply that holds more than the
// request's read buffer is stopped, so that a body piling up fails the test at once instead of
// filling the memory.
class BufferWatch final : public QNetworkAccessManager
{
public:
    qint64 mostBuffered = 0;

protected:
    QNetworkReply *
    createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            mostBuffered = std::max(mostBuffered, reply->bytesAvailable());
            if (reply->bytesAvailable() > UpdateRequest::readBufferBytes)
                reply->abort();
        });
        return reply;
    }
};

// Each redirect leads to the next hop, the last to the answer. A redirect is followed on its
// headers, whatever its body, up to five in a row.
TEST(UpdateRequestTest, FollowsUpToFiveRedirectsWithoutKeepingTheirBodies)
{
    const struct
    {
        const char *what;
        int hops;
        qint64 bodyBytes;
        std::optional<QString> failure;
    } cases[] = {
        {"a redirect whose body never ends", 1, TestHttpServer::endless, std::nullopt},
        {"five redirects whose bodies never end", 5, TestHttpServer::endless, std::nullopt},
        {"five redirects", 5, 0, std::nullopt},
        {"six redirects", 6, 0, QStringLiteral("it was redirected too many times.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        const auto hop = [](int i) {
            return QStringLiteral("/hop%1").arg(i);
        };
        for (int i = 0; i < c.hops; ++i)
            server.redirect(hop(i), server.url(hop(i + 1)), 302, c.bodyBytes);
        server.serve(hop(c.hops), "the answer");
        BufferWatch network;

        auto *request = new UpdateRequest(network, QNetworkRequest(server.url(hop(0))));
        bool finished = false;
        QObject::connect(request, &UpdateRequest::finished, [&finished] { finished = true; });
        ASSERT_NO_THROW(test::waitUntil([&] { return finished; }));

        EXPECT_EQ(request->redirectFailure(), c.failure);
        EXPECT_LE(network.mostBuffered, UpdateRequest::readBufferBytes);
        EXPECT_EQ(server.requestCount(hop(c.hops)), c.failure ? 0 : 1);
        if (!c.failure) {
            EXPECT_EQ(request->reply()->error(), QNetworkReply::NoError);
            EXPECT_EQ(request->reply()->readAll(), "the answer");
        }
    }
}

} // namespace
