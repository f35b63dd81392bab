#!/usr/bin/env bash
# Measures the shell as a user meets it: start to window shown, resident memory and idle CPU
# (scripts/startup_bench.sh), then walks through the whole application `walks` times and reports
# per walk the resident memory after it and the longest time the UI thread spent on one event,
# with every stall over 16 ms and its cause (wall time, the thread's CPU time in it, the event and
# its receiver, the step it happened in). Usage: shell_bench.sh [walks] (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
walks=${1:-3}
./scripts/build.sh build >/dev/null
./scripts/startup_bench.sh build

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for ((i = 1; i <= walks; ++i)); do
    KELVORA_WALK_PICTURES=$(mktemp -d) QT_QPA_PLATFORM=xcb LANGUAGE=en LC_ALL=C.UTF-8 \
        tests/walk/run_in_xvfb.sh build/bin/walk_tests >"$log" 2>&1 || {
        echo "walk $i failed:" >&2
        tail -20 "$log" >&2
        exit 1
    }
    echo "walk $i:"
    # Each stall is reported within the step whose name the walk printed before it.
    awk '/^walk: [a-z0-9-]+$/ { step = $2 }
         /^walk: stall/ { sub(/^walk: /, ""); print "    " $0 " in step " step }
         /^walk: resident/ { sub(/^walk: /, ""); print "    " $0 }' "$log"
done
