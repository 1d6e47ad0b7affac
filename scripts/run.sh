#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# bundled test cartridge: a headless run of the cartridge that prints what
# the core reports and leaves its picture and sound in build/out/. It also
# builds the Windows program and sets it up with the cartridge in its Rom
# folder, ready to start on Windows (or under Wine).
#   bash scripts/run.sh [runner options]   (as root on Debian 12)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
. scripts/settings.sh
bash scripts/setup.sh
bash scripts/build_native.sh build/native
bash scripts/main_job.sh build/native build/out "$@"

cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKVX_HOST_BUILD="$root/build/native" "${kvx_cmake_settings[@]}" >/dev/null
cmake --build build/windows --target Korvex -j"$kvx_jobs"
mkdir -p build/out/windows/Rom
cp build/windows/frontend/app/Korvex.exe build/out/windows/
cp build/native/cart/kvx_test_cart.nes build/out/windows/Rom/
echo "Picture after frame 200: $root/build/out/cart-frame200.png"
echo "Sound of the whole run:  $root/build/out/cart.wav"
echo "Windows program:         $root/build/out/windows/Korvex.exe (its Rom folder holds the cartridge)"
