#!/usr/bin/env bash
# Sets up, builds and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # No desktop session: start it on a virtual display so it still runs.
    exec xvfb-run -a ./build/bin/kelvora "$@"
fi
exec ./build/bin/kelvora "$@"
