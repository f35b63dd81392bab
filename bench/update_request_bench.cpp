#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/self_update_client.h"
#include "data/updates/update_request.h"
#include "support/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// A TestHttpServer on a thread of its own, as a server elsewhere would be, so that its sending
// does not hold up the updater.
class ServerThread final
{
public:
    explicit ServerThread(const std::function<void(TestHttpServer &)> &arrange)
    {
        m_thread.start();
        m_side.moveToThread(&m_thread);
        onServer([&] {
            m_server = std::make_unique<TestHttpServer>();
            arrange(*m_server);
        });
    }
    ~ServerThread()
    {
        onServer([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    QUrl url(const QString &path) const { return m_server->url(path); }
    // Runs `work` on the server's thread and waits for it.
    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_side, work, Qt::BlockingQueuedConnection);
    }
    TestHttpServer &server() { return *m_server; }

private:
    QThread m_thread;
    QObject m_side;
    std::unique_ptr<TestHttpServer> m_server;
};

// Runs the event loop until `done` holds or `patienceMs` have passed; whether it holds.
bool waitFor(const std::function<bool()> &done, qint64 patienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < patienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// How long the updater takes to reach the answer behind a redirect whose body never ends, how
// much of that body the server got to send, and the peak resident memory of the process (run it
// alone, under /usr/bin/time -v for the whole program). A request still waiting after 20 s is
// stopped, and the run says it did not get the answer.
void updateRequestThroughEndlessRedirect(benchmark::State &state)
{
    const QString start = QStringLiteral("/start");
    ServerThread serving([&](TestHttpServer &server) {
        server.redirect(start, server.url(QStringLiteral("/next")), 302, TestHttpServer::endless);
        server.serve(QStringLiteral("/next"), "the answer");
    });
    const QUrl address = serving.url(start);

    QNetworkAccessManager network;
    bool answered = true;
    for (auto _ : state) {
        auto *request = new UpdateRequest(network, QNetworkRequest(address));
        bool finished = false;
        QObject::connect(request, &UpdateRequest::finished, [&finished] { finished = true; });
        if (!waitFor([&] { return finished; }, 20000))
            request->abort();
        answered = answered && finished && request->reply()->readAll() == "the answer";
        delete request;
    }

    qint64 sent = 0;
    serving.onServer([&] { sent = serving.server().sentStreamedBytes(start); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["answered"] = answered ? 1 : 0;
    state.counters["redirect_mb_sent_each"]
        = double(sent) / double(1 << 20) / double(state.iterations());
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(updateRequestThroughEndlessRedirect)->Unit(benchmark::kMillisecond);

// How long the quiet check of a client made as the application makes it (with its idle timeout)
// takes to refuse a feed above its bound, sent as fast as the client takes it: the argument is
// the feed's length, or -1 for a feed without end. A check still running after 60 s is left, and
// the run says the feed was not refused.
void updateCheckRefusingAnOversizedFeed(benchmark::State &state)
{
    const QString feed = QStringLiteral("/feed/app-archive.json");
    ServerThread serving(
        [&, bytes = state.range(0)](TestHttpServer &server) { server.stream(feed, bytes); });
    const QTemporaryDir dir;
    const QString settingsPath = dir.path() + QStringLiteral("/settings.ini");
    UpdateSettings(settingsPath).setFeedEndpoint(serving.url(QStringLiteral("/feed")));
    const QString install = dir.path() + QStringLiteral("/Kelvora");

    bool refused = true;
    for (auto _ : state) {
        SelfUpdateClient::Options options;
        options.store = std::make_unique<JsonFileUpdateRecoveryStore>(
            dir.path() + QStringLiteral("/pending.json"));
        options.updaterDirectory = dir.path();
        options.settings = std::make_unique<UpdateSettings>(settingsPath);
        options.installer = LinuxInstallHandOff(install, install + QStringLiteral("/bin/kelvora"));
        options.appVersion = QStringLiteral("1.2.0");
        SelfUpdateClient client(std::move(options));
        const bool failed
            = waitFor([&] { return client.state().kind() == UpdateState::Kind::failed; }, 60000);
        refused = refused && failed
            && client.state().error()->message().endsWith(
                QStringLiteral("the answer is too large."));
    }
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(updateCheckRefusingAnOversizedFeed)
    ->Arg(qint64(3) << 20)
    ->Arg(TestHttpServer::endless)
    ->Unit(benchmark::kMillisecond);

} // namespace
