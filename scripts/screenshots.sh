#!/usr/bin/env bash
# Writes pictures of the shell (in English and French) and of the controls for review:
# screenshots.sh [folder]. They are for looking at; nothing here is a test.
# They are taken on an X server as users see the application: the one of $DISPLAY, or else a
# virtual one of their own. Never offscreen, whose default colours hide what users see.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build/screenshots}")
./scripts/build.sh build
export QT_QPA_PLATFORM=xcb
if [[ -n ${DISPLAY:-} ]]; then
    build/bin/kelvora_screenshots "$folder"
else
    tests/walk/run_in_xvfb.sh build/bin/kelvora_screenshots "$folder"
fi
echo "Screenshots written to $folder"
