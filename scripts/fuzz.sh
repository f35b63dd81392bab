#!/usr/bin/env bash
# Builds the reply fuzzer in its own instrumented clang configuration and runs it:
#   fuzz.sh [seconds=60] [extra libFuzzer arguments...]
# The corpus grows in build-fuzz/fuzz-corpus across runs; inputs that crash, leak or hang are
# kept in build-fuzz/fuzz-findings/ and reproduce with: build-fuzz/bin/reply_fuzzer <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
dir=build-fuzz

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVORA_FUZZ=ON >/dev/null
cmake --build "$dir" --target reply_fuzzer

seeds="$dir/fuzz-seeds"
corpus="$dir/fuzz-corpus"
findings="$dir/fuzz-findings"
rm -rf "$seeds"
mkdir -p "$corpus" "$findings"
python3 fuzz/seeds.py "$seeds"

log="$dir/fuzz-last-run.log"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/bin/reply_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" "$corpus" "$seeds" 2>&1 | tee "$log" || status=$?

echo
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" \
    | awk '!seen[$0]++' || true
grep -E '^#[0-9]+ +DONE' "$log" | tail -n 1 || true
echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
if ((status != 0)); then
    echo "FINDING (exit status $status):"
    grep -E 'ERROR: |runtime error:|SUMMARY: |Test unit written to' "$log" || true
    exit "$status"
fi
echo "no findings"
