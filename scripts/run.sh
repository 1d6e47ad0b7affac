#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# bundled test cartridge: a headless run of the cartridge that prints what
# the core reports for each frame.
#   bash scripts/run.sh [runner options]   (as root on Debian 12)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build_native.sh build/native
exec build/native/tools/kvx_run build/native/cart/kvx_test_cart.nes --frames 120 "$@"
