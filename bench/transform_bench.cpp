/*
 * Times single synchronous calls that build a curve or read its type from parameters that change
 * with every call, as during a drag; timeEachCall reports the median and 99th percentile.
 */
#include "time_each_call.h"
#include "quor/api/transform.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using bench::timeEachCall;

// A drag: the frequency moves a little with every call.
double dragged(int &step)
{
    // The step cycles through 1…999 and then 0, so the frequency runs from 0.001 to 0.999 and
    // wraps to 0.0.
    step = (step + 1) % 1000;
    return step / 1000.0;
}

void syncCurveFromParameters(benchmark::State &state)
{
    int step = 0;
    timeEachCall(state, [&] {
        const double x = dragged(step);
        // The result is returned so that timeEachCall keeps the call from being optimized away.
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
