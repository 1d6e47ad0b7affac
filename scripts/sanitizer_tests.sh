#!/usr/bin/env bash
# Builds the native tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc, -O1) in a build tree of its own and runs the native tests there: a
# bad read or write, a leak or undefined behaviour fails the test it is in.
#   scripts/sanitizer_tests.sh [build dir] [ctest args...]   (default: build/asan)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/asan}"
shift $(($# > 0 ? 1 : 0))
. "$root/scripts/settings.sh"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Build type None: the flags below are the only ones (no -O2, no link-time
# optimisation).
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g $sanitize" \
  -DCMAKE_C_FLAGS="-O1 -g $sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" "${kvx_cmake_settings[@]}" ${KVX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$kvx_jobs"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$build" --output-on-failure -j"$kvx_jobs" "$@"
