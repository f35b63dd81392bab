#include "quor/api/transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times each call on its own and reports the median and the 99th percentile: the filter editor
// makes these synchronous calls on the UI thread several times per pointer move while the user
// drags a point or a bar.
template<class Call>
void timeEachCall(benchmark::State &state, Call call)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(call());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::size_t(double(micros.size() - 1) * 0.99)];
}

// A drag: the frequency moves a little with every call.
double dragged(int &step)
{
    step = (step + 1) % 1000;
    return step / 1000.0;
}

void syncCurveFromParameters(benchmark::State &state)
{
    int step = 0;
    timeEachCall(state, [&] {
        const double x = dragged(step);
        return Curve::fromParameters(
            CurveParameters_BandPass(x * 0.5, 0.1, 0.5 + x * 0.5, 0.2, 0, 1));
    });
}
BENCHMARK(syncCurveFromParameters)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void syncCurveType(benchmark::State &state)
{
    int step = 0;
    timeEachCall(state, [&] {
        const CurveParameters parameters = CurveParameters_LowPass(dragged(step), 0.1, 0, 1);
        return parameters.curveType();
    });
}
BENCHMARK(syncCurveType)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
