#!/usr/bin/env bash
# Builds the reply fuzzer in its own instrumented clang configuration and runs it:
#   fuzz.sh [seconds=60] [extra libFuzzer arguments...]
# The fuzzer runs in build-fuzz/. The corpus grows in build-fuzz/fuzz-corpus across runs; inputs
# that crash, leak or hang are kept in build-fuzz/fuzz-findings/ and reproduce with:
#   build-fuzz/bin/reply_fuzzer <file>
set -euo pipefail
shopt -s nullglob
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
# With -jobs=N, libFuzzer writes each job's output to fuzz-<job>.log in its working directory.
rm -f "$dir"/fuzz-*.log
status=0
(cd "$dir" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    bin/reply_fuzzer -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix=fuzz-findings/ "$@" fuzz-corpus fuzz-seeds) 2>&1 | tee "$log" || status=$?

# The main log repeats each job's log once the job ends: count the jobs' own logs where there are.
logs=("$dir"/fuzz-[0-9]*.log)
((${#logs[@]})) || logs=("$log")
echo
awk '/^stat::number_of_executed_units/ { n += $2 } END { print "executions: " n + 0 }' "${logs[@]}"
grep -h -E '^stat::(average_exec_per_sec|peak_rss_mb)' "${logs[@]}" || true
echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
errors=$(grep -h -E 'ERROR: |runtime error:|SUMMARY: |Test unit written to' "$log" "${logs[@]}" \
    | awk '!seen[$0]++' || true)
if ((status != 0)) || [[ -n $errors ]]; then
    echo "FINDING (exit status $status):"
    echo "$errors"
    exit $((status != 0 ? status : 1))
fi
echo "no findings"
