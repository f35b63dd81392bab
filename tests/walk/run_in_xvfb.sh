#!/usr/bin/env bash
# Runs a command in a virtual X server of its own: run_in_xvfb.sh command [arguments...]
# The server picks a free display itself and writes its number when it accepts connections
# (-displayfd), so runs started together never race for a display and the wait for the server
# ends on that report (or on its failure), never on a signal that can come too early.
set -euo pipefail
folder=$(mktemp -d)
server=
stop() {
    [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$folder"
}
trap stop EXIT
mkfifo "$folder/display"
# The screen holds the largest window the walk gives itself (1440×900) whole.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
server=$!
read -r display <"$folder/display" || true
if [[ -z ${display:-} ]]; then
    echo "run_in_xvfb.sh: Xvfb did not start" >&2
    cat "$folder/log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit $status
