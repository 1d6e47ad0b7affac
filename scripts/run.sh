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
bash scripts/setup.sh
bash scripts/build_native.sh build/native
mkdir -p build/out
# 240 frames holding Right and A (pad byte 81), so the ship moves across the field.
build/native/tools/runner/kvx_run build/native/cart/kvx_test_cart.nes --frames 240 --pad 81 \
  --png 200:build/out/cart-frame200.png --wav build/out/cart.wav "$@"

cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKVX_HOST_BUILD="$root/build/native" >/dev/null
cmake --build build/windows --target Korvex -j"$(nproc)"
mkdir -p build/out/windows/Rom
cp build/windows/frontend/app/Korvex.exe build/out/windows/
cp build/native/cart/kvx_test_cart.nes build/out/windows/Rom/
echo "Picture after frame 200: $root/build/out/cart-frame200.png"
echo "Sound of the whole run:  $root/build/out/cart.wav"
echo "Windows program:         $root/build/out/windows/Korvex.exe (its Rom folder holds the cartridge)"
