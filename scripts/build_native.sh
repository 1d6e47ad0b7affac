#!/usr/bin/env bash
# Configures and builds the native (Linux) tree: the core, the translation,
# the test cartridge, the build-time tools and the native tests.
#   scripts/build_native.sh [build dir]   (default: build/native)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/native}"
. "$root/scripts/settings.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${kvx_cmake_settings[@]}" ${KVX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$kvx_jobs"
