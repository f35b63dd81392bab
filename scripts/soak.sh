#!/usr/bin/env bash
# Runs the walk and then keeps the application running in a virtual X server with a live scene of
# eight fixtures, its editor and the status graph, sampling resident memory every period and
# checking that the engine's open previews and streams return to their start counts whenever the
# pages close: soak.sh [minutes] [time-scale] (default 30 minutes, the engine's time unscaled).
# The log, with the samples, goes to build/soak/soak.log; the last pictures to build/soak/en.
# Fails on a failed step, a log warning or error, a count left open, or growth of 5 MB or more.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
scale=${2:-1}
./scripts/build.sh build >/dev/null
mkdir -p build/soak
status=0
KELVORA_WALK_PICTURES=$PWD/build/soak KELVORA_ENGINE_TIME_SCALE=$scale QT_QPA_PLATFORM=xcb \
    LANGUAGE=en LC_ALL=C.UTF-8 tests/walk/run_in_xvfb.sh build/bin/walk_tests --soak "$minutes" 60 \
    2>&1 | tee build/soak/soak.log | grep -E '^(soak|walk: (stall|resident|passed|FAILED|step))' \
    || status=1
grep -q '^walk: passed' build/soak/soak.log || status=1
exit $status
