#!/usr/bin/env bash
# Measures the built application: time from process start to the window being shown (median of
# 5 runs), resident memory after 10 s idle, and CPU use of the idle shell over the next 10 s.
# Usage: scripts/startup_bench.sh [build-dir]   (default: build). Needs xwininfo; without a
# display it runs itself on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
binary="$build_dir/bin/kelvora"
runs=5
idle_seconds=10

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
[[ -x "$binary" ]] || { echo "No $binary: build first (scripts/build.sh $build_dir)" >&2; exit 1; }

data_dir=$(mktemp -d)
pid=
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$data_dir"
}
trap cleanup EXIT

export KELVORA_ENGINE_DATA="$data_dir"
export QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR="${QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR:-$build_dir/bin}"

now_ms() { date +%s%3N; }

# Qt makes more than one window of that name; the one that matters is mapped.
window_shown() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Kelvora": \(/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
    done
    return 1
}

# Starts the application and sets `elapsed` to the milliseconds until its window is viewable.
start_and_wait() {
    local start
    start=$(now_ms)
    "$binary" >/dev/null 2>&1 &
    pid=$!
    until window_shown; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "kelvora exited before showing its window" >&2
            exit 1
        fi
        if (($(now_ms) - start > 30000)); then
            echo "kelvora did not show its window within 30 s" >&2
            exit 1
        fi
        sleep 0.005
    done
    elapsed=$(($(now_ms) - start))
}

stop_app() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

cpu_ticks() {
    # utime + stime, fields 14 and 15 after the command name.
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

times=()
for ((i = 1; i <= runs; ++i)); do
    start_and_wait
    times+=("$elapsed")
    stop_app
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "start to window shown: median ${median} ms (runs: ${times[*]} ms)"

start_and_wait
sleep "$idle_seconds"
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
echo "resident memory after ${idle_seconds} s idle: $((rss_kb / 1024)) MB"

ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks "$pid")
sleep "$idle_seconds"
after=$(cpu_ticks "$pid")
awk -v d=$((after - before)) -v hz="$ticks_per_second" -v s="$idle_seconds" \
    'BEGIN { printf "idle CPU with the live graph: %.1f %% of one core\n", 100 * d / (hz * s) }'
stop_app
