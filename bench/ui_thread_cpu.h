#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for `milliseconds` per iteration and reports the share of a core that this
// (the UI) thread spent meanwhile, as "ui_cpu_percent".
inline void measureUiThreadCpu(benchmark::State &state, int milliseconds = 3000)
{
    for (auto _ : state) {
        const double cpuStart = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["ui_cpu_percent"]
            = 100 * (threadCpuSeconds() - cpuStart) / (double(wall.nsecsElapsed()) / 1e9);
    }
}

} // namespace bench
