#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct Nothing final
{
    void operator()() const {}
};

// Times each synchronous call on its own and reports the median and the 99th percentile, as
// the UI thread feels them when a page makes the call several times per frame or pointer move.
// `between` runs untimed after each call (the event loop's turn between two pointer events).
template<class Call, class Between = Nothing>
void timeEachCall(benchmark::State &state, Call call, Between between = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        if constexpr (std::is_void_v<decltype(call())>)
            call();
        else
            benchmark::DoNotOptimize(call());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        between();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::size_t(double(micros.size() - 1) * 0.99)];
}

} // namespace bench
