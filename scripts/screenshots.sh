#!/usr/bin/env bash
# Writes pictures of the shell (in English and French) and of the controls for review:
# screenshots.sh [folder]. They are for looking at; nothing here is a test.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build/screenshots}")
./scripts/build.sh build
QT_QPA_PLATFORM=offscreen build/bin/kelvora_screenshots "$folder"
echo "Screenshots written to $folder"
