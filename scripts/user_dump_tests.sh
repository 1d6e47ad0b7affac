#!/usr/bin/env bash
# Builds the core as for a user's own dump and tests it: the cartridge's JAM
# build (cart/CMakeLists.txt) stands in for the dump, with the translation
# the native build derived from it, given to a tree of its own through
# -DKVX_ROM and -DKVX_TRANSLATION. A headless run of the dump must complete,
# a translation of the other build must stop the build of a third tree
# naming the record that differs, and then that tree's core tests run.
#
#   scripts/user_dump_tests.sh <native build dir> <dump build dir> [ctest args...]
#
# The native build dir must hold a finished native build of this tree.
set -euo pipefail
trap 'status=$?; echo "$0: line $LINENO: \"$BASH_COMMAND\" failed with exit code $status" >&2' ERR

if [ $# -lt 2 ]; then
  echo "usage: $0 <native build dir> <dump build dir> [ctest args...]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "$1" && pwd)"
mkdir -p "$2"
dump="$(cd "$2" && pwd)"
shift 2
. "$root/scripts/settings.sh"
jobs=$kvx_jobs

jam_rom="$native/cart/jam/kvx_test_cart.nes"
jam_translation="$native/generated/jam/kvx_test_cart.translation"
for file in "$jam_rom" "$jam_translation" "$native/generated/kvx_test_cart.translation"; do
  if [ ! -f "$file" ]; then
    echo "$0: $native holds no finished native build: $file is missing" >&2
    exit 2
  fi
done

# The dump and its translation as a user keeps them: outside any build tree's
# outputs, so a rebuild of the native tree cannot change them underneath.
mkdir -p "$dump/input"
cp "$jam_rom" "$dump/input/dump.nes"
cp "$jam_translation" "$dump/input/dump.translation"

cmake -S "$root" -B "$dump/tree" -DCMAKE_BUILD_TYPE=Release "${kvx_cmake_settings[@]}" \
  -DKVX_ROM="$dump/input/dump.nes" -DKVX_TRANSLATION="$dump/input/dump.translation" >/dev/null
cmake --build "$dump/tree" --target core_tests kvx_run -j"$jobs"
# A headless run of the dump: every frame completes and no trap stops it
# (kvx_run's exit status), and the picture and the sound are written.
mkdir -p "$dump/run"
"$dump/tree/tools/runner/kvx_run" "$dump/input/dump.nes" --frames 240 --pad 81 \
  --png 200:"$dump/run/frame200.png" --wav "$dump/run/run.wav" | tee "$dump/run/report.txt"
if ! grep -q "completed 240" "$dump/run/report.txt" || [ ! -s "$dump/run/frame200.png" ] || [ ! -s "$dump/run/run.wav" ]; then
  echo "$0: the dump's headless run did not complete its 240 frames and write its picture and sound" >&2
  exit 1
fi

# A wrong pairing: the default image's translation with the JAM build's
# image. Generating the dispatch must fail, naming the translation file.
cp "$native/generated/kvx_test_cart.translation" "$dump/input/other.translation"
cmake -S "$root" -B "$dump/wrong-pairing" -DCMAKE_BUILD_TYPE=Release "${kvx_cmake_settings[@]}" \
  -DKVX_ROM="$dump/input/dump.nes" -DKVX_TRANSLATION="$dump/input/other.translation" >/dev/null
if cmake --build "$dump/wrong-pairing" --target kvx_translation_sources -j"$jobs" >"$dump/wrong-pairing.log" 2>&1; then
  echo "$0: a translation of another image was accepted" >&2
  exit 1
fi
if ! grep -q "other.translation:[0-9]*:.*dump.nes" "$dump/wrong-pairing.log"; then
  echo "$0: the wrong pairing failed without naming the record that differs:" >&2
  tail -20 "$dump/wrong-pairing.log" >&2
  exit 1
fi
grep "other.translation:[0-9]*:" "$dump/wrong-pairing.log" | head -1

# Last, so that its totals are what scripts/test.sh counts. Only core_tests
# is built: the other test programs stand as placeholders, left out here.
ctest --test-dir "$dump/tree" --output-on-failure -j"$jobs" -E '_NOT_BUILT$' "$@"
