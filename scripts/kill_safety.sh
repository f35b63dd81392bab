#!/usr/bin/env bash
# Kills a program that keeps changing the engine's store (saves, imports, reorders, pairing, fixture
# deletes, updates of effect copies) with SIGKILL at random moments, and after each kill checks
# that the store reads back whole and shows the last completed change (or the one in progress):
#   kill_safety.sh [--driver program] [kills=200] [padding effects=150] [longest wait ms=1500]
# Without --driver it builds build/bin/kill_safety_driver first. The work folder is kept when a
# check fails, and its path printed.
set -euo pipefail
cd "$(dirname "$0")/.."
driver=
if [[ ${1:-} == --driver ]]; then
    driver=$2
    shift 2
fi
kills=${1:-200}
padding=${2:-150}
longest_wait_ms=${3:-1500}
if [[ -z $driver ]]; then
    ./scripts/build.sh build >/dev/null
    driver=build/bin/kill_safety_driver
fi

work=$(mktemp -d)
data=$work/data
files=$work/files
journal=$work/journal
mkdir -p "$data" "$files"
keep=0
cleanup() { ((keep)) || rm -rf "$work"; }
trap cleanup EXIT

in_progress=0
stored=0
cut_short=0
declare -A by_kind=()
started=$SECONDS
for ((kill = 1; kill <= kills; ++kill)); do
    "$driver" run "$data" "$files" "$journal" "$padding" >>"$work/run.log" 2>&1 &
    pid=$!
    wait_ms=$((RANDOM % longest_wait_ms))
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    if ! kill -KILL "$pid" 2>/dev/null; then
        wait "$pid" || true
        keep=1
        echo "kill $kill: the driver ended before the kill; its log ($work/run.log) ends:" >&2
        tail -n 20 "$work/run.log" >&2
        exit 1
    fi
    wait "$pid" 2>/dev/null || true
    if ! found=$("$driver" check "$data" "$files" "$journal" 2>"$work/check.log"); then
        keep=1
        echo "kill $kill after ${wait_ms} ms: the store is damaged ($found)" >&2
        cat "$work/check.log" >&2
        echo "work folder kept: $work" >&2
        exit 1
    fi
    [[ $found == *"save cut short"* ]] && ((++cut_short))
    found=$(grep '^change in progress' <<<"$found" || true)
    if [[ $found == *", stored: "* ]]; then
        ((++in_progress))
        kind=${found#change in progress: }
        kind=${kind%%,*}
        by_kind[$kind]=$((${by_kind[$kind]:-0} + 1))
        [[ $found == *"stored: yes" ]] && ((++stored))
    fi
done

changes=$(grep -c '^done ' "$journal" || true)
echo "kills: $kills, each followed by a whole store showing the expected state"
echo "kills with a change in progress: $in_progress (kept by the store: $stored)"
for kind in "${!by_kind[@]}"; do
    echo "  $kind: ${by_kind[$kind]}"
done
echo "kills that left a save's temporary file, removed by the next start: $cut_short"
size=$(stat -c %s "$data/state.json" 2>/dev/null || echo 0)
echo "changes completed: $changes, store size: $size bytes"
echo "time: $((SECONDS - started)) s"
