#include "quor/api/app_events.h"
#include "quor/api/engine_status.h"
#include "quor/api/ui.h"
#include "quor/primitive_codec.h"
#include "quor/wire_value.h"
#include "support/engine.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto eventTimeout = std::chrono::seconds(30);

// Wakes the event loop now and then, so a wait whose event never comes still sees its deadline.
class Watchdog final
{
public:
    Watchdog()
    {
        m_timer.setInterval(50);
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Sleeps in the event loop until `done` holds, as the UI thread does between events. False when
// the deadline passed first.
bool runEventsUntil(const std::function<bool()> &done)
{
    const auto deadline = Clock::now() + eventTimeout;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    const auto index = size_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

// One asynchronous call from the wrapper to its completed future on the UI thread.
template<class Call>
void roundTrip(benchmark::State &state, Call call)
{
    const Watchdog watchdog;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto future = call();
        if (!runEventsUntil([&] { return future.isFinished(); })) {
            state.SkipWithError("the engine did not answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        try {
            benchmark::DoNotOptimize(future.result());
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

// The floor under the round trip: a thread asleep on a condition variable, as the engine's worker
// is, wakes and posts a queued call back to the sleeping UI thread; nothing is encoded, converted
// or allocated beyond what the two wake-ups need. The round trip's median minus this one's is the
// bridge's own share.
void twoThreadWakeUps(benchmark::State &state)
{
    const Watchdog watchdog;
    QObject receiver;
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return requested || stopping; });
            if (stopping)
                return;
            requested = false;
            QMetaObject::invokeMethod(
                &receiver, [&] { answered = true; }, Qt::QueuedConnection);
        }
    });
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        answered = false;
        {
            const std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_one();
        if (!runEventsUntil([&] { return answered.load(); })) {
            state.SkipWithError("the worker did not answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
}
BENCHMARK(twoThreadWakeUps)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void asyncRoundTripEngineStatus(benchmark::State &state)
{
    roundTrip(state, [] { return getEngineStatus(); });
}
BENCHMARK(asyncRoundTripEngineStatus)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void asyncRoundTripUiConfigRead(benchmark::State &state)
{
    roundTrip(state, [] { return UIConfig::read(); });
}
BENCHMARK(asyncRoundTripUiConfigRead)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

constexpr char appEventSink[] = "app_events__create_app_event_stream";

// An engine thread posts AppEvent.sceneChanged(0..n-1) to an app event stream as fast as it can;
// the time runs until the UI thread has received the last one. Every item must arrive, in order.
void streamDelivery(benchmark::State &state)
{
    const auto count = qint64(state.range(0));
    auto &engine = test::EngineControls::get();
    const Watchdog watchdog;
    for (auto _ : state) {
        const qint64 previousSink = engine.lastSinkPort(appEventSink);
        const auto stream = createAppEventStream();
        QObject context;
        qint64 received = 0;
        bool outOfOrder = false;
        bool failed = false;
        const auto subscription = stream.listen(
            &context,
            [&](const AppEvent &event) {
                if (!event.is<AppEvent_SceneChanged>())
                    return; // the engine's own events
                if (event.as<AppEvent_SceneChanged>().field0() != received)
                    outOfOrder = true;
                ++received;
            },
            [&](std::exception_ptr) { failed = true; });
        if (!runEventsUntil([&] { return engine.lastSinkPort(appEventSink) != previousSink; })) {
            state.SkipWithError("the engine did not open the stream");
            break;
        }
        const qint64 port = engine.lastSinkPort(appEventSink);

        std::atomic<qint64> refused{0};
        const auto start = Clock::now();
        std::thread producer([&] {
            char json[48];
            for (qint64 i = 0; i < count; ++i) {
                std::snprintf(json, sizeof json, "[0,[0,%lld]]", static_cast<long long>(i));
                if (!engine.post(port, json))
                    ++refused;
            }
        });
        const bool complete = runEventsUntil([&] { return received == count || failed; });
        const auto elapsed = Clock::now() - start;
        producer.join();

        if (!complete || failed || refused > 0) {
            state.SkipWithError("items were lost");
            break;
        }
        if (outOfOrder) {
            state.SkipWithError("items arrived out of order");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(streamDelivery)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The shape of one light's colour: a record of three small integers.
struct Rgb
{
    quint8 r;
    quint8 g;
    quint8 b;
};

Rgb decodeRgb(const quor::WireValue &raw)
{
    const auto &items = quor::recordItems(raw, 3);
    return {quor::pco_decode_u_8(items[0]),
            quor::pco_decode_u_8(items[1]),
            quor::pco_decode_u_8(items[2])};
}

// Decodes the reply payload of one frame of 1,000 lights, as the generated decoders do.
void lightListDecode(benchmark::State &state)
{
    constexpr int lights = 1000;
    quor::WireValue::List items;
    items.reserve(lights);
    for (int i = 0; i < lights; ++i)
        items.emplace_back(quor::WireValue::List{i % 256, (i * 7) % 256, (i * 13) % 256});
    const quor::WireValue payload(std::move(items));
    for (auto _ : state) {
        const auto decoded = quor::decodeList(payload, &decodeRgb);
        benchmark::DoNotOptimize(decoded.constData());
    }
    state.SetItemsProcessed(state.iterations() * lights);
}
BENCHMARK(lightListDecode)->Unit(benchmark::kMicrosecond);

} // namespace
