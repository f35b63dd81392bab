#include "data/updates/update_request.h"
#include "support/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <sys/resource.h>

namespace {

// How long the updater takes to reach the answer behind a redirect whose body never ends, how
// much of that body the server got to send, and the peak resident memory of the process (run it
// alone, under /usr/bin/time -v for the whole program). The server has a thread of its own, as a
// server elsewhere would, so that its sending does not hold up the request. A request still
// waiting after 20 s is stopped, and the run says it did not get the answer.
void updateRequestThroughEndlessRedirect(benchmark::State &state)
{
    constexpr qint64 patienceMs = 20000;
    const QString start = QStringLiteral("/start");
    QThread serverThread;
    serverThread.start();
    QObject serverSide;
    serverSide.moveToThread(&serverThread);
    std::unique_ptr<TestHttpServer> server;
    QMetaObject::invokeMethod(
        &serverSide,
        [&] {
            server = std::make_unique<TestHttpServer>();
            server->redirect(
                start, server->url(QStringLiteral("/next")), 302, TestHttpServer::endless);
            server->serve(QStringLiteral("/next"), "the answer");
        },
        Qt::BlockingQueuedConnection);
    const QUrl address = server->url(start);

    QNetworkAccessManager network;
    bool answered = true;
    for (auto _ : state) {
        auto *request = new UpdateRequest(network, QNetworkRequest(address));
        bool finished = false;
        QObject::connect(request, &UpdateRequest::finished, [&finished] { finished = true; });
        QElapsedTimer clock;
        clock.start();
        while (!finished && clock.elapsed() < patienceMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            10);
        if (!finished)
            request->abort();
        answered = answered && finished && request->reply()->readAll() == "the answer";
        delete request;
    }

    qint64 sent = 0;
    QMetaObject::invokeMethod(
        &serverSide,
        [&] {
            sent = server->sentRedirectBytes(start);
            server.reset();
        },
        Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["answered"] = answered ? 1 : 0;
    state.counters["redirect_mb_sent_each"]
        = double(sent) / double(1 << 20) / double(state.iterations());
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(updateRequestThroughEndlessRedirect)->Unit(benchmark::kMillisecond);

} // namespace
