#!/usr/bin/env bash
# The main job's headless part: runs the bundled cartridge for 240 frames
# with Right and A held (pad byte 81, so the ship moves across the field),
# prints what the core reports, and leaves the picture after frame 200 and
# the sound of the whole run in <out dir>. With --check, both files are then
# compared with the core's own run of the same frames (kvx_check_run).
#   scripts/main_job.sh [--check] <native build dir> <out dir> [runner options]
set -euo pipefail
check=
if [[ "${1:-}" == --check ]]; then
  check=1
  shift
fi
if (($# < 2)); then
  echo "usage: $0 [--check] <native build dir> <out dir> [runner options]" >&2
  exit 2
fi
native="$1"
out="$2"
shift 2
mkdir -p "$out"
# A file from an earlier run must not pass for this one's.
rm -f "$out/cart-frame200.png" "$out/cart.wav"
job=("$native/cart/kvx_test_cart.nes" --frames 240 --pad 81
  --png "200:$out/cart-frame200.png" --wav "$out/cart.wav" "$@")
"$native/tools/runner/kvx_run" "${job[@]}"
if [[ -n "$check" ]]; then
  "$native/tests/tools/runner/kvx_check_run" "${job[@]}"
fi
