#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>

namespace bench {

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// How often this thread has gone to sleep and been woken, for whatever reason (the event loop
// waiting for events, or a wait on a lock or on helper threads): each time costs a scheduler
// round trip whatever the thread then does, and on a slow machine that dominates a light load.
inline long threadWakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Measures this (the UI) thread between its construction and report(): the share of a core it
// spent, as "ui_cpu_percent"; how often it was woken, as "ui_wake_ups_per_second"; and how many
// of those wake-ups ended a wait of its event loop, as "ui_loop_wake_ups_per_second" (at most:
// the event loop announces each wait it may enter, and with work queued it does not sleep).
class UiThreadMeter final
{
public:
    UiThreadMeter()
        : m_cpuStart(threadCpuSeconds())
        , m_wakeUpsStart(threadWakeUps())
    {
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock,
                         &m_loopWaits,
                         [this] { ++m_loopWaitCount; });
        m_wall.start();
    }

    void report(benchmark::State &state) const
    {
        const double seconds = double(m_wall.nsecsElapsed()) / 1e9;
        state.counters["ui_cpu_percent"] = 100 * (threadCpuSeconds() - m_cpuStart) / seconds;
        state.counters["ui_wake_ups_per_second"]
            = double(threadWakeUps() - m_wakeUpsStart) / seconds;
        state.counters["ui_loop_wake_ups_per_second"] = double(m_loopWaitCount) / seconds;
    }

private:
    double m_cpuStart;
    long m_wakeUpsStart;
    QObject m_loopWaits;
    long m_loopWaitCount = 0;
    QElapsedTimer m_wall;
};

// Runs the event loop for `milliseconds` and reports the UI thread's figures for that time.
inline void runEventLoopMeasured(benchmark::State &state, int milliseconds)
{
    const UiThreadMeter meter;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    meter.report(state);
}

// Runs the event loop for `milliseconds` per iteration and reports the UI thread's figures.
inline void measureUiThreadCpu(benchmark::State &state, int milliseconds = 3000)
{
    for (auto _ : state)
        runEventLoopMeasured(state, milliseconds);
}

} // namespace bench
