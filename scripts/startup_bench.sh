#!/usr/bin/env bash
# Measures the built application as a new user meets it (a fresh home and engine data folder for
# every start): time from process start to the window being shown (median of 5 runs), resident
# memory after 10 s idle, and CPU use of the idle shell with the live signal graph over 30 s (the
# whole process, its UI thread's share and how often that thread was woken), both at first start
# (release notes and onboarding card shown) and after them.
# Usage: scripts/startup_bench.sh [build-dir]   (default: build). Needs xwininfo; without a
# display it runs itself on a virtual one of its own (tests/walk/run_in_xvfb.sh, which never races
# other virtual servers for a display number).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
binary="$build_dir/bin/kelvora"
runs=5
settle_seconds=10
idle_seconds=30

if [[ -z "${DISPLAY:-}" ]]; then
    exec tests/walk/run_in_xvfb.sh "$0" "$@"
fi
[[ -x "$binary" ]] || { echo "No $binary: build first (scripts/build.sh $build_dir)" >&2; exit 1; }

scratch=$(mktemp -d)
pid=
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

export QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR="${QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR:-$build_dir/bin}"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

# A new user: empty home and engine data. With "returning", the engine's state says that the
# release notes were read and the onboarding dismissed, as after a first session.
fresh_user() {
    local dir
    dir=$(mktemp -d "$scratch/user.XXXX")
    mkdir -p "$dir/home" "$dir/engine"
    if [[ "${1:-}" == returning ]]; then
        echo '{"onboarding":{"dismissed":true},"releases":{"acknowledgedVersion":"1.0.0"}}' \
            >"$dir/engine/state.json"
    fi
    export HOME="$dir/home" KELVORA_ENGINE_DATA="$dir/engine"
}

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
    "$binary" >"$scratch/app.log" 2>&1 &
    pid=$!
    until window_shown; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "kelvora exited before showing its window:" >&2
            tail -20 "$scratch/app.log" >&2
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
    # utime + stime of a process or thread stat file, fields 14 and 15 after the command name.
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"
}

# How often the UI thread went to sleep and was woken: each wake-up costs a scheduler round
# trip whatever the thread then does.
wake_ups() {
    awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/task/$1/status"
}

times=()
for ((i = 1; i <= runs; ++i)); do
    fresh_user
    start_and_wait
    times+=("$elapsed")
    stop_app
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "start to window shown: median ${median} ms (runs: ${times[*]} ms)"

ticks_per_second=$(getconf CLK_TCK)
# Starts the application for the given user, lets it settle and prints its idle CPU use.
idle_cpu() {
    fresh_user "$1"
    start_and_wait
    sleep "$settle_seconds"
    if [[ "$1" == new ]]; then
        rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
        echo "resident memory after ${settle_seconds} s idle: $((rss_kb / 1024)) MB"
    fi
    local before after ui_before ui_after woken_before woken_after
    before=$(cpu_ticks "/proc/$pid/stat")
    ui_before=$(cpu_ticks "/proc/$pid/task/$pid/stat")
    woken_before=$(wake_ups "$pid")
    sleep "$idle_seconds"
    after=$(cpu_ticks "/proc/$pid/stat")
    ui_after=$(cpu_ticks "/proc/$pid/task/$pid/stat")
    woken_after=$(wake_ups "$pid")
    awk -v d=$((after - before)) -v ui=$((ui_after - ui_before)) \
        -v woken=$((woken_after - woken_before)) -v hz="$ticks_per_second" -v s="$idle_seconds" \
        -v what="$2" 'BEGIN {
            printf "idle CPU with the live graph, %s: %.1f %% of one core", what, 100 * d / (hz * s)
            printf " (UI thread %.1f %%, woken %.0f times a second)\n", 100 * ui / (hz * s), woken / s
        }'
    stop_app
}

idle_cpu new "first start (release notes and onboarding card shown)"
idle_cpu returning "after the first start"
