#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) in their own instrumented clang configuration and runs them:
#   fuzz.sh [executions=1000000] [target[=executions]...]
# The executions are shared out evenly among the targets named without a count (all targets when
# none is named); up to FUZZ_PARALLEL targets (default 3) run at once, one process each. The
# corpus of each target grows in build-fuzz/fuzz-corpus/<target> across runs; inputs that crash,
# leak or hang are kept in build-fuzz/fuzz-findings/<target>/ and reproduce with:
#   build-fuzz/bin/<target> <file>
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
total=${1:-1000000}
shift || true
parallel=${FUZZ_PARALLEL:-3}
dir=build-fuzz
all=(reply_fuzzer update_feed_fuzzer release_descriptor_fuzzer recovery_marker_fuzzer
     markdown_fuzzer text_fields_fuzzer document_file_fuzzer)

declare -A runs=()
targets=()
shared=()
for spec in "${@:-${all[@]}}"; do
    name=${spec%%=*}
    targets+=("$name")
    if [[ $spec == *=* ]]; then
        runs[$name]=${spec#*=}
        total=$((total - runs[$name]))
    else
        shared+=("$name")
    fi
done
for name in "${shared[@]}"; do
    runs[$name]=$((total / ${#shared[@]}))
done

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVORA_FUZZ=ON >/dev/null
cmake --build "$dir" --target "${targets[@]}"

# Seeds are read fresh each run; what the fuzzer learns stays in the corpus.
root=$PWD
seeds_of() {
    if [[ $1 == reply_fuzzer ]]; then
        echo "$root/$dir/fuzz/reply_seeds"
    else
        echo "$root/fuzz/corpus/$1"
    fi
}

run_one() {
    local name=$1 count=$2
    mkdir -p "$dir/fuzz-corpus/$name" "$dir/fuzz-findings/$name"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions="$root/fuzz/leak_suppressions.txt" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "bin/$name" -runs="$count" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="fuzz-findings/$name/" "fuzz-corpus/$name" "$(seeds_of "$name")") \
        >"$dir/fuzz-$name.log" 2>&1 || echo "fuzz.sh: the run ended with status $?" >>"$dir/fuzz-$name.log"
}
export -f run_one seeds_of
export dir root

for name in "${targets[@]}"; do
    echo "$name ${runs[$name]}"
done | xargs -P "$parallel" -L 1 bash -c 'run_one "$0" "$1"'

echo
findings=0
sum=0
for name in "${targets[@]}"; do
    log="$dir/fuzz-$name.log"
    executed=$(awk '/^stat::number_of_executed_units/ { n = $2 } END { print n + 0 }' "$log")
    sum=$((sum + ${executed:-0}))
    printf '%-28s executions: %-10s corpus: %s inputs\n' "$name" "${executed:-0}" \
        "$(find "$dir/fuzz-corpus/$name" -type f | wc -l)"
    errors=$(grep -h -E 'ERROR: |runtime error:|SUMMARY: |Test unit written to|^fuzz(.sh)?: ' "$log" \
        | awk '!seen[$0]++' || true)
    if [[ -n $errors ]]; then
        findings=1
        echo "FINDING in $name:"
        echo "$errors"
    fi
done
echo "executions in total: $sum"
if ((findings != 0)); then
    exit 1
fi
echo "no findings"
