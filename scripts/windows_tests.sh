#!/bin/bash
# Builds the Windows program and its tests with MinGW-w64 and runs the tests
# under Wine, without a screen.
#
#   scripts/windows_tests.sh <native build dir> <windows build dir> [ctest args...]
#
# The native build dir must hold a finished native build of this tree: the
# cross build takes its generated sources and the test ROM from there. The
# Windows build dir is made when missing; its wine/ folder holds the Wine
# prefixes (and the sound sinks of tests that have them), so nothing outside
# the two build dirs is touched. Tests that need pixels get a virtual desktop
# on an Xvfb display of their own. Extra arguments go to ctest (-R Settings).
#
# Needs (Debian 12): cmake g++-mingw-w64-x86-64-posix wine64 wine fonts-wine,
# and xvfb for the pixel tests.
set -eEu
# Every failure says what failed: a step that stops the run silently leaves
# nothing to go on.
trap 'status=$?; echo "$0: line $LINENO: \"$BASH_COMMAND\" failed with exit code $status" >&2' ERR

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
. "$here/settings.sh"
jobs=$kvx_jobs

. "$here/wine_env.sh"

cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DKVX_HOST_BUILD="$native_dir" "${kvx_cmake_settings[@]}" >/dev/null

# A prefix takes some seconds to make: they grow while the build runs. Tests
# marked PIXELS use a second one, on the display the configure step chose.
kvx_wine_env "$build_dir"
kvx_wine_prefix >"$KVX_WINE_ROOT/headless.log" 2>&1 &
headless_pid=$!
pixel_display=
desktop_pid=
if [ -f "$KVX_WINE_ROOT/pixel-display" ]; then
    pixel_display=$(cat "$KVX_WINE_ROOT/pixel-display")
    (kvx_wine_env "$build_dir" desktop && kvx_wine_desktop_prefix 1280x1024) \
        >"$KVX_WINE_ROOT/desktop.log" 2>&1 &
    desktop_pid=$!
fi

cmake --build "$build_dir" -j"$jobs"

if ! wait "$headless_pid"; then
    echo "$0: the Wine prefix could not be made; see $KVX_WINE_ROOT/headless.log" >&2
    exit 1
fi
if [ -n "$desktop_pid" ] && ! wait "$desktop_pid"; then
    echo "$0: the desktop prefix could not be made; see $KVX_WINE_ROOT/desktop.log" >&2
    exit 1
fi

# One server per prefix for the whole run, both stopped on the way out.
stop_all() {
    if [ -n "$pixel_display" ]; then
        WINEPREFIX="$KVX_WINE_ROOT/desktop" wineserver -k 2>/dev/null || true
    fi
    kvx_wine_stop
}
trap stop_all EXIT
if [ -n "$pixel_display" ]; then
    kvx_wine_xvfb 1280x1024 "$pixel_display"
    kvx_wine_env "$build_dir" desktop
    kvx_wine_server_start
fi
kvx_wine_env "$build_dir"
kvx_wine_server_start
# A test that fails is run once more: now and then a Wine process dies
# before the test program starts (no output at all). A real fault fails
# both times; the log keeps the first failure either way.
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --repeat until-pass:2 "$@"
