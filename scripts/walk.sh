#!/usr/bin/env bash
# Walks through the whole application in a virtual X server, in English and in French, and leaves
# a picture of the window after each step for review: walk.sh [folder] (default build/walk).
# Fails when a step fails or the application logs a warning or error the walk did not provoke.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build/walk}")
./scripts/build.sh build
status=0
for language in en fr; do
    KELVORA_WALK_PICTURES=$folder QT_QPA_PLATFORM=xcb LANGUAGE=$language LC_ALL=C.UTF-8 \
        tests/walk/run_in_xvfb.sh build/bin/walk_tests || status=1
done
echo "Pictures written to $folder/en and $folder/fr"
exit $status
