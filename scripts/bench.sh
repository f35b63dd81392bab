#!/usr/bin/env bash
# Builds the benchmarks in a Release configuration and runs them:
#   bench.sh [Google Benchmark arguments, e.g. --benchmark_filter=streamDelivery]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target kelvora_bench quor_lib
QT_QPA_PLATFORM=offscreen QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR="$PWD/$dir/bin" \
    "$dir/bin/kelvora_bench" "$@"
