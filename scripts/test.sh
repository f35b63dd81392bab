#!/usr/bin/env bash
# Sets up, builds and runs every test under ASan + UBSan, LeakSanitizer included. One build: the
# sanitizers see every fault the plain build's tests would show. The README's run command builds
# the plain application.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)

# The sanitizers advise -O1; line tables are all their stack traces need. A unity build with
# precompiled headers: a fresh machine compiles everything once.
./scripts/build.sh build-sanitize -DKELVORA_SANITIZE=ON -DKELVORA_CI_BUILD=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

# The system log's test needs a running journal. Where none runs (a container, a CI machine without
# systemd as process 1), Debian's journald runs for the duration of the tests.
journald_pid=
journal_created=()
stop_journald() {
    [[ -n $journald_pid ]] || return 0
    kill "$journald_pid" 2>/dev/null || true
    wait "$journald_pid" 2>/dev/null || true
    # It leaves its sockets behind, which would look like a running journal afterwards.
    rm -rf "${journal_created[@]}"
}
if ! systemd-cat true 2>/dev/null; then
    for dir in /run/systemd/journal /run/log /run/log/journal; do
        [[ -e $dir ]] || journal_created+=("$dir")
    done
    /lib/systemd/systemd-journald &
    journald_pid=$!
    trap stop_journald EXIT
    for _ in $(seq 100); do
        systemd-cat true 2>/dev/null && break
        if ! kill -0 "$journald_pid" 2>/dev/null; then
            echo "test.sh: systemd-journald did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    systemd-cat true || { echo "test.sh: systemd-journald does not accept records" >&2; exit 1; }
fi

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
