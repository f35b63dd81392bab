#!/usr/bin/env bash
# Checks that the C++ lines changed since the previous landed commit (the last commit's first
# parent, whatever was merged) follow .clang-format. Only changed lines: older code is formatted
# when it is next changed, so parallel work does not collide over whole-file reformatting.
# Works on a shallow CI clone.
set -euo pipefail
cd "$(dirname "$0")/.."

has_parent() { git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; }
if ! has_parent && [[ $(git rev-parse --is-shallow-repository) == true ]]; then
    git fetch -q --deepen=1
fi
if ! has_parent; then
    # The first commit: everything in it is new.
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
    exit
fi
# git clang-format 14 exits with 0 either way: the diff it prints is the verdict.
corrections=$(git clang-format --diff --extensions cpp,h HEAD~1 HEAD)
if [[ $corrections == *'diff --git'* ]]; then
    echo "$corrections"
    echo "check_format.sh: changed lines do not follow .clang-format (git clang-format HEAD~1)" >&2
    exit 1
fi
echo "check_format.sh: the changed lines follow .clang-format"
