#!/usr/bin/env bash
# Runs the native tests of a built tree twice as many at a time as there are
# jobs (KVX_JOBS), each one again and again until it fails: tests that share
# a file or any other state meet this way and fail, where one run at the
# usual pace may pass by luck.
#   scripts/repeat_tests.sh [native build dir] [runs]   (defaults: build/native, 5)
# Build the tree first (scripts/build_native.sh). Extra arguments after the
# two go to ctest (-R Ld65).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/native}"
runs="${2:-5}"
shift $(($# > 2 ? 2 : $#))
. "$root/scripts/settings.sh"
if [[ ! -f "$build/CTestTestfile.cmake" ]]; then
  echo "$0: $build is not a built native tree (run scripts/build_native.sh first)" >&2
  exit 2
fi
ctest --test-dir "$build" --output-on-failure -j"$((kvx_jobs * 2))" --repeat until-fail:"$runs" "$@"
