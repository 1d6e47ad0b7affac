#!/bin/bash
# Builds the Windows program and its tests with MinGW-w64 and runs the tests
# under Wine, headless.
#
#   scripts/windows_tests.sh <native build dir> <windows build dir> [ctest args...]
#
# The native build dir must hold a finished native build of this tree (the
# cross build takes its generated sources and the test ROM from there). The
# Windows build dir is created when missing; its wine/ folder holds the Wine
# prefix, so nothing outside the two build dirs is touched. Extra arguments go
# to ctest (for example -R Settings).
#
# Needs (Debian 12): g++-mingw-w64-x86-64-posix wine64 wine fonts-wine cmake.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 <native build dir> <windows build dir> [ctest args...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
native_dir=$(cd "$1" && pwd)
mkdir -p "$2"
build_dir=$(cd "$2" && pwd)
shift 2

if [ ! -f "$native_dir/CMakeCache.txt" ]; then
    echo "$0: $native_dir is not a native build dir" >&2
    exit 2
fi

jobs=$(nproc 2>/dev/null || echo 4)

. "$here/wine_env.sh"
kvx_wine_env "$build_dir"

# The prefix takes some seconds to make: let it grow while the cross build runs.
kvx_wine_prefix >"$KVX_WINE_ROOT/prefix.log" 2>&1 &
prefix_pid=$!

cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DKVX_HOST_BUILD="$native_dir" >/dev/null
cmake --build "$build_dir" -j"$jobs"

if ! wait "$prefix_pid"; then
    echo "$0: the Wine prefix could not be made; see $KVX_WINE_ROOT/prefix.log" >&2
    exit 1
fi

kvx_wine_server_start
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" "$@"
