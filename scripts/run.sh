#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# bundled test cartridge: a headless run of the cartridge that prints what
# the core reports and leaves its picture and sound in build/out/.
#   bash scripts/run.sh [runner options]   (as root on Debian 12)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build_native.sh build/native
mkdir -p build/out
# Steps 180 frames holding Right and A, so the ship moves across the field.
build/native/tools/kvx_run build/native/cart/kvx_test_cart.nes --frames 240 --pad 81 \
  --png 200:build/out/cart-frame200.png --wav build/out/cart.wav "$@"
echo "Picture after frame 200: $root/build/out/cart-frame200.png"
echo "Sound of the whole run:  $root/build/out/cart.wav"
